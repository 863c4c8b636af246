#pragma once

#include <QVariantAnimation>

#include "shared/icon_text_button.h"

// The app's solid button with a band of light that passes over it every few
// seconds, to draw the eye to the one thing the page asks for.
class SheenButton : public IconTextButton {
    Q_OBJECT
public:
    static constexpr int kPassMs = 900;
    static constexpr int kPauseMs = 2600;

    explicit SheenButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation sheen_;
};
