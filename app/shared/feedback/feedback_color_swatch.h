#pragma once

#include <QAbstractButton>
#include <QColor>

// One of the pen colours: a disc, ringed while it is the chosen one.
class FeedbackColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit FeedbackColorSwatch(QColor color, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(QColor color, QColor ring);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QColor ring_;
};
