#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A turning ring that says work is running. It turns only while shown, so a
// hidden one costs nothing. Without a colour of its own it takes the theme's
// primary colour.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    QTimer frames_;
    int angle_ = 0;
};
