#pragma once

#include "shared/pending_button.h"

// The outlined button that confirms an edit: no fill, a primary outline,
// "Save" unless given a label.
class SaveButton : public PendingButton {
    Q_OBJECT
public:
    explicit SaveButton(QWidget* parent = nullptr);
    explicit SaveButton(Action action, const QString& label = {}, QWidget* parent = nullptr);

protected:
    Look look() const override;
};
