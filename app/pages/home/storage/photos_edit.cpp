/*
 * Shows a product's photos as a strip with an add box, and runs the coroutines that pick, upload,
 * replace and delete them. The product behind field_ holds the list: a change copies it, alters
 * the copy and writes it back with update(), and the record's changed signal leads to
 * showPhotos(). One photo dialog is open at a time, and the picked image, upload and busy state
 * belong to it until dialogClosed() clears them. The editor may be destroyed during a wait, so a
 * coroutine that goes on using it checks a QPointer first.
 */
#include "pages/home/storage/photos_edit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "extensions/xx_file.h"
#include "mixin/my_build_context.h"
#include "models/my_ui_image.h"
#include "pages/home/storage/photo_delete_dialog.h"
#include "pages/home/storage/photo_dialog.h"
#include "pages/home/storage/photo_picture_area.h"
#include "pages/home/storage/photo_strip.h"
#include "pages/home/storage/photo_tile.h"
#include "routing/page_name.h"
#include "services/product_photo_path.h"
#include "services/store_service.h"
#include "shared/borders/dashed_rect.h"
#include "shared/image_viewer.h"
#include "shared/my_image_picker.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kAddIcon = 30;
constexpr int kAddRadius = 16;

}  // namespace

PhotosEditor::PhotosEditor(RecordHolder<Product>* productField, bool editable, QWidget* parent)
    : QWidget(parent),
      field_(productField),
      editable_(editable),
      title_(new QLabel(this)),
      add_(new QToolButton),
      addTile_(new DashedRect(add_, ThemeService::baseTheme().colors.primary,
                              BorderRadius::circular(kAddRadius), this)),
      strip_(new PhotoStrip(this)) {
    setObjectName(QStringLiteral("PhotosEditor"));
    title_->setObjectName(QStringLiteral("photosTitle"));
    title_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    add_->setObjectName(QStringLiteral("addPhoto"));
    add_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    add_->setIconSize(QSize(kAddIcon, kAddIcon));
    add_->setAutoRaise(true);
    add_->setCursor(Qt::PointingHandCursor);
    connect(add_, &QToolButton::clicked, this, [this] { engine::detach(showAddPhoto()); });
    addTile_->setFixedSize(kAddWidth, PhotoTile::kSide);
    // The icon and its text stand in the middle of the dashed box, and a
    // press anywhere in the box adds.
    addTile_->layout()->setAlignment(add_, Qt::AlignCenter);
    addTile_->setCursor(Qt::PointingHandCursor);
    addTile_->installEventFilter(this);
    connect(strip_, &PhotoStrip::tapped, this, [this](int position) {
        const QStringList& photos = prod().photos;
        // The position comes from the strip's tiles, so it is checked against the list before it
        // is used as an index.
        if (position >= 0 && position < photos.size())
            engine::detach(showAddPhoto(photos.at(position), position));
    });
    connect(strip_, &PhotoStrip::moved, this, &PhotosEditor::reorder);
    connect(productField, &RecordNotifier::changed, this, &PhotosEditor::showPhotos);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(addTile_, 0, Qt::AlignTop);
    row->addWidget(strip_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(8);
    column->addWidget(title_);
    column->addLayout(row);
    showPhotos();
    translate();
    applyLook();
}

bool PhotosEditor::eventFilter(QObject* watched, QEvent* event) {
    // Releases over the button go to the button; this serves the rest of the dashed box. Letting
    // go outside the box adds nothing.
    if (watched == addTile_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && addTile_->rect().contains(release->position().toPoint()) &&
            add_->isEnabled())
            add_->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

PhotosEditor::~PhotosEditor() {
    // The dialogs lie over the window: they go with the section.
    if (deleteDialog_) deleteDialog_->close(std::nullopt);
    // Deleting the dialog while the members still exist lets the handler for destroyed clear the
    // dialog's state and release the waiting showAddPhoto().
    delete dialog_;
}

PhotoDialog* PhotosEditor::dialog() const {
    return dialog_;
}

PhotoDeleteDialog* PhotosEditor::deleteDialog() const {
    return deleteDialog_;
}

const Product& PhotosEditor::prod() const {
    // Valid only while the product's holder is alive, since field_ is read here without a test.
    return static_cast<RecordHolder<Product>*>(field_.data())->value();
}

void PhotosEditor::setEditable(bool editable) {
    editable_ = editable;
    showPhotos();
}

void PhotosEditor::showPhotos() {
    // With the product's holder gone, the strip keeps what it last showed.
    if (!field_) return;
    strip_->setLinks(prod().photos);
    strip_->setEditable(editable_);
    add_->setEnabled(editable_);
}

QString PhotosEditor::storeId() const {
    const std::optional<std::optional<Store>> current = StoreService::store().value();
    // Either level of the optional may be empty; the product's own store id serves then.
    return current && *current ? (*current)->id : prod().storeId;
}

QCoro::Task<> PhotosEditor::showAddPhoto(std::optional<QString> url, std::optional<int> index) {
    if (!editable_ || dialog_ || !field_) co_return;
    QPointer<PhotosEditor> self(this);
    // It takes both a link and a position to edit; with one of them missing the dialog opens to
    // add.
    const bool editing = url && index;
    dialog_ = PhotoDialog::open(this, editing ? url : std::nullopt, MyBuildContext(this).desktop());
    engine::Completer<void> closed;
    // Kept to compare addresses only, as the dialog may already be deleted when finish runs.
    const PhotoDialog* opened = dialog_;
    // Closed, or gone with its window; a dialog opened since is left alone.
    const auto finish = [this, opened, closed]() mutable {
        // A normal close gets here twice, on closed() and again on destroyed. If another dialog
        // was opened in between, dialog_ is set and differs from opened, so the new dialog keeps
        // its picked file and upload.
        if (!dialog_ || dialog_ == opened) {
            dialog_ = nullptr;
            dialogClosed();
        }
        closed.complete();
    };
    connect(dialog_, &PhotoDialog::closed, this, finish);
    connect(dialog_, &QObject::destroyed, this, finish);
    connect(dialog_, &PhotoDialog::pickRequested, this, [this] { engine::detach(pickImage()); });
    connect(dialog_, &PhotoDialog::removeRequested, this, [this] {
        // Only the dialog's state is emptied. The product keeps its photo until Save runs
        // addPhoto(), which then drops the entry.
        pickedFile_.reset();
        pickedImage_ = QImage();
        dialog_->setLink(QString());
        showPicture();
    });
    connect(dialog_, &PhotoDialog::viewRequested, this, [this] {
        // Nothing to show without a link.
        if (!dialog_ || dialog_->link().isEmpty()) return;
        PageName::NavigationOptions navigation;
        navigation.extra = QVariant::fromValue(PhotoViewerArgs(dialog_->link(), pickedImage_));
        engine::detach(PageName(PageName::imageViewer).pushNamed(navigation));
    });
    connect(dialog_, &PhotoDialog::saveRequested, this,
            [this, url, index] { engine::detach(addPhoto(url, index)); });
    connect(dialog_, &PhotoDialog::deleteRequested, this, [this, url] {
        // The editor and link are passed as parameters because those live in the coroutine's
        // frame, while captures would go with the temporary lambda at the first suspension.
        engine::detach([](QPointer<PhotosEditor> self, QString link) -> QCoro::Task<> {
            auto asking = self->deletePhotoDialog(link);
            const bool deleted = co_await std::move(asking);
            if (self && deleted && self->dialog_) self->dialog_->close();
        }(this, url.value_or(QString())));
    });
    auto waiting = closed.future();
    // Holds the task open until the dialog is gone. Nothing of the editor is used afterwards,
    // since its destructor can also bring this to an end.
    co_await std::move(waiting);
}

void PhotosEditor::dialogClosed() {
    pickedFile_.reset();
    pickedImage_ = QImage();
    upload_.reset();
    progress_.reset();
    progressSubscription_.cancel();
    busy_ = false;
    // The question goes with the photo dialog and is answered with nothing, so no photo is
    // removed.
    if (deleteDialog_) deleteDialog_->close(std::nullopt);
}

void PhotosEditor::setBusy(bool busy) {
    // While busy the dialog takes no input and refuses to close, and the picture shows the running
    // bar.
    busy_ = busy;
    if (dialog_) dialog_->setBusy(busy);
    showPicture();
}

void PhotosEditor::showPicture() {
    if (!dialog_) return;
    dialog_->picture()->showPicture(dialog_->link(), pickedImage_);
    dialog_->picture()->showProgress(progress_, busy_);
}

QCoro::Task<> PhotosEditor::pickImage() {
    if (!dialog_ || busy_) co_return;
    QPointer<PhotosEditor> self(this);
    setBusy(true);
    std::optional<QString> file;
    // The exception is carried out of the catch block so that the check of self comes before the
    // banner, which needs the editor.
    std::exception_ptr failure;
    try {
        auto picking =
            MyImagePicker::pickImage(MyBuildContext(this), MyString::tr(QStringLiteral("Add Image")),
                                     QSize(kMaxPhotoWidth, kMaxPhotoWidth));
        file = co_await std::move(picking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    setBusy(false);
    // A failed pick keeps what was picked before.
    if (failure) {
        CustomBanner::showFailure(this, failure);
        co_return;
    }
    // A pick that returns no file also clears the earlier one, and the dialog's link or the
    // outline shows again.
    pickedFile_ = file;
    pickedImage_ = file ? QImage(*file) : QImage();
    showPicture();
}

QCoro::Task<> PhotosEditor::addPhoto(std::optional<QString> url, std::optional<int> index) {
    if (!dialog_ || busy_ || !field_) co_return;
    QPointer<PhotosEditor> self(this);
    // Until the photo is in the product: the editor's Save waits for it.
    const UploadGate::Hold holding = uploading_.hold();
    const bool editing = url && index;
    QString link = dialog_->link();
    // Without a newly picked file nothing is uploaded, and the dialog's link, possibly emptied by
    // the remove button, is used as it stands.
    if (pickedFile_) {
        setBusy(true);
        std::optional<QByteArray> png;
        std::exception_ptr failure;
        try {
            auto decoding = XXFile::uIImage(*pickedFile_);
            const QImage picture = co_await std::move(decoding);
            png = MyUiImage::uint8List(MyUiImage::resizeImageKeepRatio(picture));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        // An empty encoding stops the save just as an exception does, but has no failure to show
        // in a banner.
        if (failure || !png || png->isEmpty()) {
            // The dialog stays open with the picture, for another try.
            setBusy(false);
            if (failure) CustomBanner::showFailure(this, failure);
            co_return;
        }
        upload_ = UploadFileStream::updateBytes(*png, MyUiImage::metadata(),
                                                productPhotoPath(storeId(), prod().id));
        // A copy of its own, because dialogClosed() can reset upload_ while this coroutine waits
        // for the link.
        const UploadFileStream started = *upload_;
        progressSubscription_ = started.progress().listen([this](const double& progress) {
            progress_ = progress;
            showPicture();
        });
        QString uploaded;
        try {
            auto linking = started.downloadUrl();
            uploaded = co_await std::move(linking);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            // Nobody is left to save it or to clean it up.
            if (!uploaded.isEmpty()) engine::detach(UploadFileStream::delete_(uploaded));
            co_return;
        }
        // Cleared before setBusy(false) redraws, or the last percentage would stay on the picture.
        upload_.reset();
        progress_.reset();
        progressSubscription_.cancel();
        setBusy(false);
        // A failed upload adds nothing; the dialog stays open for another try.
        if (failure) {
            CustomBanner::showFailure(this, failure);
            co_return;
        }
        uploads_.insert(uploaded);
        link = uploaded;
        // The dialog may have gone with its window during the upload; the photo is added to the
        // product all the same.
        if (dialog_) dialog_->setLink(link);
    }
    // Read after the upload, as the list may have changed meanwhile. From [a, b] with index 1,
    // link c gives [a, c] and an empty link gives [a]. An index of 2 is out of range by then, so c
    // is appended: [a, b, c].
    QStringList photos = prod().photos;
    const bool inPlace = editing && *index >= 0 && *index < photos.size();
    // The list never holds an empty link: a removed picture takes its entry
    // with it, and an add without a picture adds nothing.
    if (link.isEmpty()) {
        if (inPlace) photos.removeAt(*index);
    } else if (inPlace) {
        photos[*index] = link;
    } else {
        photos << link;
    }
    static_cast<RecordHolder<Product>*>(field_.data())->update([&photos](const Product& product) {
        return product.copyWith({.photos = photos});
    });
    // Works because busy was cleared above; a busy dialog would ignore the call.
    if (dialog_) dialog_->close();
}

QCoro::Task<bool> PhotosEditor::deletePhotoDialog(QString url) {
    // While one question is open a second request is answered with false at once.
    if (!field_ || deleteDialog_) co_return false;
    QPointer<PhotosEditor> self(this);
    deleteDialog_ = PhotoDeleteDialog::open(this, prod().photos.indexOf(url));
    auto asking = deleteDialog_->answer();
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Cancel, Escape and a closed window all count as no.
    if (!self || !field_ || !confirmed.value_or(false)) co_return false;
    QStringList photos = prod().photos;
    // The list is read anew and searched by link, so a change of order during the question does
    // not remove the wrong photo. If the link occurs twice, the first entry goes, the same one
    // whose position was asked about.
    photos.removeOne(url);
    static_cast<RecordHolder<Product>*>(field_.data())->update([&photos](const Product& product) {
        return product.copyWith({.photos = photos});
    });
    co_return true;
}

void PhotosEditor::reorder(int oldIndex, int newIndex) {
    if (!editable_ || !field_) return;
    QStringList photos = prod().photos;
    if (oldIndex < 0 || oldIndex >= photos.size()) return;
    const QString moved = photos.takeAt(oldIndex);
    // newIndex counts in the list before the removal, so a move towards the end loses one. In [a,
    // b, c], moving 0 to 2 inserts at 1 and gives [b, a, c]; moving 0 to 3 inserts at 2, the end
    // of the shortened list, and gives [b, c, a].
    const int to = std::clamp(oldIndex < newIndex ? newIndex - 1 : newIndex, 0, int(photos.size()));
    photos.insert(to, moved);
    // Set as every other change, so the editor's Save writes the new order.
    static_cast<RecordHolder<Product>*>(field_.data())->update([&photos](const Product& product) {
        return product.copyWith({.photos = photos});
    });
}

void PhotosEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    // The icon, the style sheet and the dashed border are each given the colour itself, so all
    // three are set again when the palette changes.
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void PhotosEditor::translate() {
    title_->setText(MyString::tr(QStringLiteral("Photos")));
    add_->setText(MyString::tr(QStringLiteral("ADD")));
}

void PhotosEditor::applyLook() {
    const QColor primary = ThemeService::baseTheme().colors.primary;
    add_->setIcon(AppIcons::icon(AppIcons::Name::addAPhoto, primary, kAddIcon));
    add_->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-weight: bold; border: none; }").arg(primary.name()));
    addTile_->setColor(primary);
}
