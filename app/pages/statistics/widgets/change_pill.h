#pragma once

#include <QString>
#include <QWidget>

// The change of a key figure against the previous period: a pill tinted red
// for a fall, green otherwise, holding a trend arrow and the change text in
// the same colour. Without a text (nothing to compare with) the pill stays
// empty.
class ChangePill : public QWidget {
public:
    static constexpr int kHeight = 24;

    explicit ChangePill(QWidget* parent = nullptr);

    // The pair of the change functions: ("-20 %", -0.2), or ("", 0).
    void setChange(const QString& text, double value);
    const QString& text() const { return text_; }
    // A fall: the value is below 0 (a value that is not a number is no fall).
    bool falling() const { return value_ < 0; }
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    double value_ = 0;
};
