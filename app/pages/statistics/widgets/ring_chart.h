#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

// A ring cut into sections by share, clockwise from the top, with a figure
// and a caption in its middle. Shares that are not positive numbers draw no
// section; shares that add up to more than a whole are scaled to fit. A
// section may carry a badge, drawn outside the ring by the middle of its
// arc, with a tooltip; with a change time, new shares grow from the old
// ones, linearly.
class RingChart : public QWidget {
public:
    struct Section {
        double share = 0;
        QColor color;
        QString badge{};
        QString tooltip{};
    };

    // Room around the ring for the badges.
    static constexpr int kBadgeRoom = 30;

    explicit RingChart(QWidget* parent = nullptr);

    void setSections(const QList<Section>& sections);
    void setCenter(const QString& figure, const QString& caption);
    // How long a change of shares takes; 0 shows it at once.
    void setChangeTime(std::chrono::milliseconds time);

    // The sweep of each drawn section, in degrees (clockwise), in order, as
    // the sections stand (not as a running change shows them).
    QList<double> sweeps() const;
    const QString& figure() const { return figure_; }
    const QString& caption() const { return caption_; }
    // Where each drawn section's badge stands now, in order.
    QList<QRectF> badgeRects() const;
    bool changing() const { return change_.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override { return {180, 180}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasBadges() const;
    QRectF ringRect() const;
    // The shares as drawn now: the old ones moving towards the new.
    QList<double> shownShares() const;
    static QList<double> sweepsOf(const QList<double>& shares);
    QFont badgeFont() const;

    QList<Section> sections_;
    QList<double> from_;
    QVariantAnimation change_;
    QString figure_;
    QString caption_;
};
