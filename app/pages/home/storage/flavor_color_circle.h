#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

// A flavor's colour as a filled circle inside a thin light grey ring; empty
// inside when the flavor has no colour. As the dialog's colour button it
// also carries a white brush; as a swatch of the colour dialog a check
// marks the one selected.
class FlavorColorCircle : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRing = 2;

    FlavorColorCircle(int diameter, bool withBrush, QWidget* parent = nullptr);

    void setColor(std::optional<QColor> color);
    const std::optional<QColor>& color() const { return color_; }

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    bool withBrush_;
    std::optional<QColor> color_;
};
