#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "shared/my_icon.h"

// The plain face of an avatar: a circle of its background colour filling the
// centred square of the widget, with an optional icon inside. The icon's size
// is a fraction of the side; its horizontal place runs from -1 (left) to 1
// (right) like an alignment, the same in both text directions. An emoji is drawn in colour, any other glyph
// in the icon colour.
class AvatarCircle : public QWidget {
    Q_OBJECT
public:
    explicit AvatarCircle(QColor background, QWidget* parent = nullptr);

    void setBackground(QColor background);
    void setIcon(std::optional<MyIconData> icon, QColor color, qreal sizeFraction,
                 qreal horizontalAlignment = 0);

    const QColor& background() const { return background_; }
    const std::optional<MyIconData>& icon() const { return icon_; }
    const QColor& iconColor() const { return iconColor_; }

    // The centred square of the rectangle.
    static QRectF squareIn(const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    std::optional<MyIconData> icon_;
    QColor iconColor_;
    qreal sizeFraction_ = 0.6;
    qreal alignment_ = 0;
};
