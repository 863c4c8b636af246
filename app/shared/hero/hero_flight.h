#pragma once

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

// A snapshot of a tagged widget flying over its window, from where the widget
// stands to where its twin on the other page stands. Both stay unseen while
// it flies and show again when it lands; then the flight deletes itself.
class HeroFlight : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 300;

    // Takes the snapshot and hides both; start() sets it off.
    HeroFlight(QWidget* from, QWidget* to);
    ~HeroFlight() override;

    void start();
    // Ends at once, where it was bound for.
    void land();

signals:
    // At the end of the way, just before the flight goes.
    void landed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moveTo(double t);
    QRect destination();
    void unveil();

    QPointer<QWidget> from_;
    QPointer<QWidget> to_;
    QPointer<QGraphicsOpacityEffect> fromVeil_;
    QPointer<QGraphicsOpacityEffect> toVeil_;
    QPixmap snapshot_;
    QRect fromRect_;
    QRect toRect_;
    QVariantAnimation animation_;
    bool ended_ = false;
};
