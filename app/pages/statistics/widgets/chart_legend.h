#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One legend entry of a chart: a dot in the line's colour and its
// translated label.
class ChartLegend : public QWidget {
public:
    ChartLegend(QString label, QColor color, QWidget* parent = nullptr);

    // The translation key of the label.
    const QString& label() const { return label_; }
    QString text() const;
    const QColor& color() const { return color_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString label_;
    QColor color_;
};
