#pragma once

#include <qcoro/qcorotask.h>
#include <optional>

#include "engine/async/completer.h"
#include "shared/overlay_dialog.h"

class DialogActions;
class IconTextButton;
class QLabel;

// "Do want to delete this photo", with the photo's position from 0: Delete
// answers true, Cancel false, a click beside it or Escape nothing.
class PhotoDeleteDialog : public OverlayDialog {
    Q_OBJECT
public:
    static PhotoDeleteDialog* open(QWidget* page, int position);

    QCoro::Task<std::optional<bool>> answer() const { return answer_.future(); }
    void close(std::optional<bool> confirmed);

    QLabel* title() const { return title_; }
    IconTextButton* deleteButton() const { return delete_; }
    IconTextButton* cancelButton() const { return cancel_; }

protected:
    void changeEvent(QEvent* event) override;
    void dismiss() override { close(std::nullopt); }

private:
    PhotoDeleteDialog(int position, QWidget* page);
    void translate();

    int position_;
    engine::Completer<std::optional<bool>> answer_;
    bool closing_ = false;
    QLabel* title_;
    DialogActions* actions_;
    IconTextButton* delete_;
    IconTextButton* cancel_;
};
