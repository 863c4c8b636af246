#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// A ring cut into sections by share, clockwise from the top, with a figure
// and a caption in its middle. Shares that are not positive numbers draw no
// section; shares that add up to more than a whole are scaled to fit.
class RingChart : public QWidget {
public:
    struct Section {
        double share = 0;
        QColor color;
    };

    explicit RingChart(QWidget* parent = nullptr);

    void setSections(const QList<Section>& sections);
    void setCenter(const QString& figure, const QString& caption);

    // The sweep of each drawn section, in degrees (clockwise), in order.
    QList<double> sweeps() const;
    const QString& figure() const { return figure_; }
    const QString& caption() const { return caption_; }

    QSize sizeHint() const override { return {180, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Section> sections_;
    QString figure_;
    QString caption_;
};
