#pragma once

#include "shared/logo_fade_button.h"

// The reminder button of a client's card beside a request: a bell that
// turns into the app's moving logo while the reminder is being sent.
class ReminderButton : public LogoFadeButton {
public:
    static constexpr int kFadeMs = 300;
    static constexpr int kLogoSize = 25;

    explicit ReminderButton(QWidget* parent = nullptr) : LogoFadeButton(kFadeMs, kLogoSize, parent) {}

    void setBell(const QIcon& bell) { setFace(bell); }
};
