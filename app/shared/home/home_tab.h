#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include "routing/page_name.h"

// One tab of the home shell's bar: the page's icon, and, while selected, the
// icon in the primary colour grown to 120 % with the page's title fading in
// under it.
class HomeTab : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 24;
    static constexpr double kSelectedScale = 1.2;
    static constexpr int kSelectDurationMs = 200;

    HomeTab(PageName page, QWidget* parent = nullptr);

    PageName page() const { return page_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // How far the selection has come in: 0 not selected, 1 fully shown.
    double selection() const { return selection_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QFont titleFont() const;
    void translate();
    // The focus ring shows only for focus that came from the keyboard.
    bool keyboardFocus() const { return hasFocus() && keyboardFocus_; }

    PageName page_;
    bool selected_ = false;
    double selection_ = 0.0;
    QVariantAnimation animation_;
    bool keyboardFocus_ = false;
};
