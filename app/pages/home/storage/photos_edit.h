#pragma once

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

#include "engine/async/subscription.h"
#include "models/product.h"
#include "services/upload_file_stream.h"
#include "shared/forms/record_holder.h"
#include "shared/forms/upload_gate.h"

class DashedRect;
class PhotoDeleteDialog;
class PhotoDialog;
class PhotoStrip;
class QLabel;
class QToolButton;

// The "Photos" section of the product editor: the product's photos in a
// strip the user reorders, behind the tile that adds one. A photo is added
// or replaced through its dialog, which uploads the picture at once; the
// product itself changes only in the editor's field, and no stored file is
// ever deleted here: the editor deletes, at Save, the files its product no
// longer lists, and on leaving the uploads nobody saved (uploads() names
// them).
class PhotosEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAddWidth = 112;
    static constexpr int kMaxPhotoWidth = 1000;

    PhotosEditor(RecordHolder<Product>* productField, bool editable, QWidget* parent = nullptr);
    ~PhotosEditor() override;

    void setEditable(bool editable);
    // The links of the files uploaded here during this visit.
    const QSet<QString>& uploads() const { return uploads_; }
    // Shut while a picture uploads, until it is in the product.
    const UploadGate& uploading() const { return uploading_; }

    // Opens the photo dialog: adding without a link, else editing the photo
    // of that link at that position. Completes once the dialog has closed.
    QCoro::Task<> showAddPhoto(std::optional<QString> url = std::nullopt,
                               std::optional<int> index = std::nullopt);
    // Picks a picture into the open dialog; a cancelled pick drops an earlier one.
    QCoro::Task<> pickImage();
    // The dialog's Save.
    QCoro::Task<> addPhoto(std::optional<QString> url, std::optional<int> index);
    // Asks before the photo leaves the product; true when it did.
    QCoro::Task<bool> deletePhotoDialog(QString url);
    // A photo dragged from one slot to before another, counted in the list as it stood.
    void reorder(int oldIndex, int newIndex);

    PhotoStrip* strip() const { return strip_; }
    QToolButton* addButton() const { return add_; }
    PhotoDialog* dialog() const;
    PhotoDeleteDialog* deleteDialog() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Product& prod() const;
    void showPhotos();
    void setBusy(bool busy);
    void showPicture();
    void dialogClosed();
    QString storeId() const;
    void translate();
    void applyLook();

    QPointer<RecordNotifier> field_;
    bool editable_;
    QSet<QString> uploads_;
    UploadGate uploading_;
    bool busy_ = false;
    std::optional<QString> pickedFile_;
    QImage pickedImage_;
    std::optional<UploadFileStream> upload_;
    std::optional<double> progress_;
    engine::Subscription progressSubscription_;
    QPointer<PhotoDialog> dialog_;
    QPointer<PhotoDeleteDialog> deleteDialog_;

    QLabel* title_;
    QToolButton* add_;
    DashedRect* addTile_;
    PhotoStrip* strip_;
};
