#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <optional>

#include "utils/app_icons.h"

// One quick action of the home page: its icon in the middle of a square
// tinted with the action's colour, its label on one line under it, on a
// rounded card. The icon is a glyph of the app's icon font or an emoji.
class QuickActionButton : public QAbstractButton {
public:
    struct Icon {
        std::optional<AppIcons::Name> glyph;
        QString emoji;
    };

    QuickActionButton(const QString& labelKey, Icon icon, const QColor& color, QWidget* parent = nullptr);

    void setCardColor(const QColor& color);
    const QString& labelKey() const { return labelKey_; }
    const QColor& color() const { return color_; }
    // The label as drawn: translated, cut with an ellipsis to the width.
    QString shownLabel() const;

    QSize sizeHint() const override { return {160, 110}; }
    QSize minimumSizeHint() const override { return {60, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    int squareSide() const;

    QString labelKey_;
    Icon icon_;
    QColor color_;
    QColor cardColor_;
    bool hovered_ = false;
};
