#pragma once

#include "shared/pending_button.h"

// The button that backs out of an edit: filled and outlined in the error
// colour, "Cancel" unless given a label.
class CancelButton : public PendingButton {
    Q_OBJECT
public:
    explicit CancelButton(QWidget* parent = nullptr);
    explicit CancelButton(Action action, const QString& label = {}, QWidget* parent = nullptr);

protected:
    Look look() const override;
};
