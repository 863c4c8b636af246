#pragma once

#include <qcoro/qcorotask.h>
#include <functional>

#include "engine/async/completer.h"
#include "models/flavor.h"
#include "shared/overlay_dialog.h"

class DialogActions;
class FlavorColorCircle;
class Form;
class IconTextButton;
class QLabel;
class QLineEdit;
class ToggleSwitch;

// Adds a flavor ("Add a flavor") or modifies one ("Modify The Flavor") on a
// working copy: the flavor list changes only through Save or Delete. Its
// name and quantity are checked on Save only; the quantity may not pass the
// product's stock, read when Save is pressed. Cancel, a click beside it or
// Escape leave everything as it was.
class FlavorDialog : public OverlayDialog {
    Q_OBJECT
public:
    enum class Outcome { saved, deleted, dismissed };
    struct Answer {
        Outcome outcome = Outcome::dismissed;
        Flavor flavor;  // the working copy when saved
    };

    static constexpr int kNameLength = 100;

    // Opens the dialog over the window of the page; it deletes itself once
    // answered. stock bounds the quantity.
    static FlavorDialog* open(QWidget* page, Flavor working, bool modifying, std::function<double()> stock);

    QCoro::Task<Answer> answer() const { return answer_.future(); }
    void close(Answer answer);

    const Flavor& working() const { return working_; }
    Form* form() const { return form_; }
    QLabel* title() const { return title_; }
    FlavorColorCircle* colorButton() const { return colorButton_; }
    ToggleSwitch* availability() const { return availability_; }
    QLineEdit* nameInput() const { return name_; }
    QLineEdit* quantityInput() const { return quantity_; }
    IconTextButton* saveButton() const { return save_; }
    IconTextButton* deleteButton() const { return delete_; }
    IconTextButton* cancelButton() const { return cancel_; }

protected:
    void changeEvent(QEvent* event) override;
    void dismiss() override { close({}); }

private:
    FlavorDialog(Flavor working, bool modifying, std::function<double()> stock, QWidget* page);
    QCoro::Task<> pickColor();
    void save();
    // Brings the colour and the switch in line with the working copy.
    void showWorking();
    void translate();
    void applyLook();

    Flavor working_;
    bool modifying_;
    engine::Completer<Answer> answer_;
    bool closing_ = false;
    Form* form_;
    QLabel* title_;
    FlavorColorCircle* colorButton_;
    ToggleSwitch* availability_;
    QLineEdit* name_;
    QLineEdit* quantity_;
    DialogActions* actions_;
    IconTextButton* save_;
    IconTextButton* delete_;
    IconTextButton* cancel_;
};
