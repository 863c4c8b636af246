#pragma once

#include <QColor>
#include <functional>
#include <optional>

#include "shared/bar_icon_button.h"

// The app bar's back arrow on every page: the theme's navigate-before
// chevron in the bar's icon colour, pointing to where the line starts.
// A press leaves the page that holds it, unless the page says otherwise.
class BackButton : public BarIconButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 35;
    static constexpr int kSize = 44;

    explicit BackButton(QWidget* parent = nullptr);
    // In place of leaving the page (the sign-in pages' own way back).
    void setOnBack(std::function<void()> onBack) { onBack_ = std::move(onBack); }
    // In place of the bar's icon colour (a bar over a camera picture).
    void setIconColor(const QColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paint();

    std::function<void()> onBack_;
    std::optional<QColor> iconColor_;
};
