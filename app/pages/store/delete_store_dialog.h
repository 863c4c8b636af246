#pragma once

#include <qcoro/qcorotask.h>

#include "engine/async/completer.h"
#include "models/store.h"
#include "shared/overlay_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks the owner to type the store's name before it is deleted: "Delete"
// is offered only while the typed text is exactly the name. It lies over the
// window, above the pages and below the toasts; a click beside it or Escape
// answers no.
class DeleteStoreDialog : public OverlayDialog {
    Q_OBJECT
public:
    // Opens the dialog over the window of the page; it deletes itself once answered.
    static DeleteStoreDialog* open(QWidget* page, Store store);
    // Asks, and once confirmed deletes the store; the page moves to the
    // pick-store page only once the store is gone. A refusal or failure
    // shows its message in an error banner and the page stays.
    static QCoro::Task<> handleDeleteStore(QWidget* page, Store store);

    // The typed name is the store's, same case, nothing trimmed.
    bool match() const;
    // True for "Delete", false for every other way out.
    QCoro::Task<bool> answer() const { return answer_.future(); }
    void close(bool confirmed);

    QLineEdit* nameInput() const { return input_; }
    QLabel* storeName() const { return name_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* deleteButton() const { return delete_; }

protected:
    void changeEvent(QEvent* event) override;
    void dismiss() override { close(false); }

private:
    DeleteStoreDialog(Store store, QWidget* page);
    void translate();
    void applyTheme();

    Store store_;
    engine::Completer<bool> answer_;
    bool closing_ = false;
    QLabel* title_;
    QLabel* text_;
    QLabel* name_;
    QLabel* inputLabel_;
    QLineEdit* input_;
    QPushButton* cancel_;
    QPushButton* delete_;
};
