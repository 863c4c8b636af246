#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QToolButton;

// The row of the drawer's collapse button. The button stands at the start
// while the drawer is expanded and in the middle of the end part a collapsed
// drawer keeps on screen, moving between the two with the drawer.
class DrawerCollapseRow : public QWidget {
    Q_OBJECT
public:
    explicit DrawerCollapseRow(QWidget* parent = nullptr);

    QToolButton* button() const { return button_; }
    void setExpanded(bool expanded, bool animate = true);
    // Recolours the icon for the theme.
    void applyTheme();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    QToolButton* button_;
    bool expanded_ = true;
    // 0: at the start; 1: at the end.
    qreal towardsEnd_ = 0;
    QVariantAnimation move_;
};
