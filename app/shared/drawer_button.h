#pragma once

#include <QPointer>

#include "shared/bar_icon_button.h"

// The app bar's drawer button on every page that offers the drawer: the
// theme's sort icon in the primary colour; a press slides the drawer in
// over the page.
class DrawerButton : public BarIconButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 26;
    static constexpr int kSize = 44;

    explicit DrawerButton(QWidget* page = nullptr, QWidget* parent = nullptr);
    // The page the drawer slides in over.
    void setPage(QWidget* page) { page_ = page; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paint();

    QPointer<QWidget> page_;
};
