#pragma once

#include <QPointer>

#include <QWidget>

// The pages beside the drawer's panel: a card with rounded start corners
// that clips what it holds to them. Without rounding it is the child alone.
class DrawerChildCard : public QWidget {
    Q_OBJECT
public:
    explicit DrawerChildCard(QWidget* parent = nullptr);

    // Puts the child in; returns the one it held, no longer in the card.
    QWidget* setChild(QWidget* child);
    QWidget* child() const { return child_; }
    void setRounded(bool rounded);
    bool rounded() const { return rounded_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void clip();

    QPointer<QWidget> child_;
    bool rounded_ = true;
};
