#pragma once

#include <QVariantAnimation>
#include <QWidget>

// Holds the drawer's panel beside the pages: all of it when expanded, only
// its end part (the part next to the pages) when collapsed, sliding between
// the two widths.
class DrawerSideFrame : public QWidget {
    Q_OBJECT
public:
    explicit DrawerSideFrame(QWidget* panel, QWidget* parent = nullptr);

    QWidget* panel() const { return panel_; }
    void setExpanded(bool expanded, bool animate = true);
    bool isAnimating() const { return resize_.state() == QAbstractAnimation::Running; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    QWidget* panel_;
    bool expanded_ = true;
    QVariantAnimation resize_;
};
