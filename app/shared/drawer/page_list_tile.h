#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include "routing/page_name.h"

// One entry of the drawer: the page's icon and title, highlighted while its
// page is the root of the branch shown. A collapsed drawer shows only the
// panel's end part, so a second copy of the icon waits there.
class PageListTile : public QAbstractButton {
    Q_OBJECT
public:
    // push: the page opens over the current one instead of replacing it.
    explicit PageListTile(PageName page, bool push = false, QWidget* parent = nullptr);

    PageName page() const { return page_; }
    bool push() const { return push_; }

    // Moves to the state: animated unless told otherwise.
    void setSelected(bool selected, bool animate = true);
    bool isSelected() const { return selected_; }
    void setExpanded(bool expanded, bool animate = true);
    bool isExpanded() const { return expanded_; }
    // How wide the end part is that a collapsed drawer keeps on screen, in
    // the tile's own width: the second icon is centred in it.
    void setEndSlot(int width);

    // Where the parts are drawn now, in the tile's coordinates (mirrored in
    // right-to-left text); the end icon's opacity; the title's opacity.
    QRect startIconRect() const;
    QRect endIconRect() const;
    QRect titleRect() const;
    qreal endIconOpacity() const { return endIconOpacity_.value; }
    qreal titleOpacity() const { return titleOpacity_.value; }
    qreal highlight() const { return highlight_.value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One animated number of the tile's look.
    struct Tween {
        qreal value = 0;
        QVariantAnimation animation;
    };
    void animate(Tween& tween, qreal target, int ms, bool animated);
    void open();
    QRect visual(const QRect& ltr) const;

    PageName page_;
    bool push_;
    bool selected_ = false;
    bool expanded_ = true;
    int endSlot_ = 0;
    Tween highlight_;
    Tween iconScale_;
    Tween titleOpacity_;
    Tween endIconOpacity_;
};

// The drawer's entry for the page.
PageListTile* pageListTile(PageName page, bool push = false, QWidget* parent = nullptr);
