#pragma once

#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include "shared/tappable_tile.h"
#include "utils/app_icons.h"

class QGraphicsOpacityEffect;
class QLabel;

// One choice of the printing settings: a card with a round icon at its
// start, a bold title over a smaller subtitle and, when selected, a primary
// tint and border and a mark at its end that scales in. It fades and slides
// in after 50 ms times its position in its list.
class PrintingTile : public TappableTile {
    Q_OBJECT
public:
    struct Look {
        AppIcons::Name icon = AppIcons::Name::print;
        QString title;
        QString subtitle;
        // A badge on the title's line; none when empty.
        QString badge;
        bool selected = false;
        // Title and subtitle read left to right in every language (sizes, codes).
        bool leftToRight = false;
        int position = 0;
    };

    static constexpr int kStepDelayMs = 50;
    static constexpr int kEnterMs = 300;
    static constexpr int kMarkMs = 200;
    static constexpr int kSlide = 24;

    explicit PrintingTile(Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    QString title() const;
    QString subtitle() const;
    // 0 to 1 (and past it while overshooting) once the mark scales in; 0 unselected.
    double markScale() const { return markScale_; }
    // 0 before the tile's entrance, 1 once it stands in place.
    double entrance() const { return entrance_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    void alignTexts();
    void placeCard();
    QRect cardRect() const;

    Look look_;
    QWidget* card_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* badge_ = nullptr;
    QWidget* markSlot_;
    QGraphicsOpacityEffect* fadeEffect_ = nullptr;
    QVariantAnimation enter_;
    QVariantAnimation mark_;
    double entrance_ = 0.0;
    double markScale_ = 0.0;
};
