#pragma once

#include <QVariantAnimation>

#include "shared/icon_text_button.h"

// The about page's check for a newer release: a refresh icon and "Check for
// Update"; while a check runs, a turning progress circle and "Checking for
// updates", disabled. Compact, on phone-sized title bars, it shows its icon
// alone and its words as a tooltip, so the page title keeps its room.
class CheckUpdateButton : public IconTextButton {
    Q_OBJECT
public:
    explicit CheckUpdateButton(QWidget* parent = nullptr);

    void setChecking(bool checking);
    bool checking() const { return checking_; }
    void setCompact(bool compact);
    // What the button says, shown or as its tooltip.
    QString label() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void paint();

    bool checking_ = false;
    bool compact_ = false;
    QVariantAnimation turn_;
};
