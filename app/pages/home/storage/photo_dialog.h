#pragma once

#include <QString>

#include "shared/overlay_dialog.h"

class DialogActions;
class IconTextButton;
class PhotoPictureArea;
class QLabel;

// "Add Photo" or "Edit Photo": the photo's picture with its pick and remove
// buttons, then Delete (desktop, editing only), Save and Cancel. It holds the
// photo's link; the photos section does the work behind each button. While
// a step is busy it takes no input and stays open.
class PhotoDialog : public OverlayDialog {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 500;

    // Opens the dialog over the window of the page. link: the edited photo's
    // link; none adds a photo. Delete is offered on desktop when editing.
    static PhotoDialog* open(QWidget* page, std::optional<QString> link, bool desktop);

    const QString& link() const { return link_; }
    void setLink(const QString& link);
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    void close();

    PhotoPictureArea* picture() const { return picture_; }
    QLabel* title() const { return title_; }
    IconTextButton* deleteButton() const { return delete_; }
    IconTextButton* saveButton() const { return save_; }
    IconTextButton* cancelButton() const { return cancel_; }

signals:
    void pickRequested();
    void removeRequested();
    void viewRequested();
    void saveRequested();
    void deleteRequested();
    // Closed by its buttons or beside it; a dialog gone with its window
    // only tells it by being destroyed.
    void closed();

protected:
    int maxCardWidth() const override;
    void changeEvent(QEvent* event) override;
    void dismiss() override;

private:
    PhotoDialog(std::optional<QString> link, bool desktop, QWidget* page);
    void translate();
    void applyLook();

    bool editing_;
    QString link_;
    bool busy_ = false;
    bool closing_ = false;
    QLabel* title_;
    PhotoPictureArea* picture_;
    DialogActions* actions_;
    IconTextButton* delete_;
    IconTextButton* save_;
    IconTextButton* cancel_;
};
