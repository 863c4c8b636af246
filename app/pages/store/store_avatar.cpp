/*
 * Lets the user view and replace a store's cover and logo inside the form. A change runs through
 * picking, cropping and upload(), which puts the new link into value_; the holder's changed signal
 * then refreshes the widgets through setState. Until a save is reported, each finished upload is
 * tracked in unsaved_, and that set decides what may be deleted from storage. The page therefore
 * has to call committed after a save and discardUnsaved when it drops its edits, while dispose
 * calls leave itself.
 */
#include "pages/store/store_avatar.h"

#include <QPointer>
#include <QPushButton>
#include <QUuid>

#include "engine/async/detach.h"
#include "extensions/my_size.h"
#include "extensions/my_string.h"
#include "models/my_ui_image.h"
#include "pages/store/store_cover.h"
#include "routing/page_name.h"
#include "services/failure_text.h"
#include "services/store_service.h"
#include "shared/avatars/my_avatar.h"
#include "shared/emoji_icon_data.h"
#include "shared/image_cropper.h"
#include "shared/image_viewer.h"
#include "shared/my_image_picker.h"
#include "shared/toasts/custom_banner.h"
#include "widgets/theme_service.h"

namespace {

const QString kLogo = QStringLiteral("logo");
const QString kCover = QStringLiteral("cover");

bool hasLink(const Store::Text& link) {
    return link && !link->isEmpty();
}

}  // namespace

StoreAvatar::StoreAvatar(RecordHolder<Store>* value, std::function<bool()> canUpload, QWidget* parent)
    : StoreAvatarStateBase(parent),
      value_(value),
      canUpload_(std::move(canUpload)),
      cover_(new StoreCover(this)),
      logo_(new MyAvatar(this)) {
    setObjectName(QStringLiteral("storeAvatar"));
    setFixedHeight(kHeight);
    connect(cover_, &StoreCover::clicked, this, [this] {
        // The link is read at the time of the click, so the viewer opens what the form holds now,
        // not what it held at construction.
        const Store::Text link = value_->value().cover;
        if (hasLink(link)) openViewer(*link, cover_->picture());
    });
    connect(cover_->uploadButton(), &QPushButton::clicked, this, &StoreAvatar::changeCover);
    logo_->setObjectName(QStringLiteral("storeLogo"));
    logo_->setPlaceholderIcon(EmojiIconData(QStringLiteral("🏪")));
    logo_->setTapAction([this] {
        const Store::Text link = value_->value().logo;
        if (hasLink(link)) openViewer(*link, QImage());
    });
    logo_->setAddPhotoAction([this] { changeLogo(); });
    connect(value_, &RecordNotifier::changed, this, [this] { setState(); });
}

StoreAvatar::~StoreAvatar() = default;

QString StoreAvatar::picturePath(const QString& storeId, const QString& kind) {
    // The file name is a random UUID of 32 hex digits, so a new upload gets its own path and does
    // not overwrite the picture the stored document still points to.
    return QStringLiteral("stores/%1/%2/%3.png")
        .arg(storeId, kind, QUuid::createUuid().toString(QUuid::Id128));
}

void StoreAvatar::build() {
    setFixedHeight(desktop() ? kDesktopHeight : kHeight);
    const Store& store = value_->value();
    const bool may = canUpload_ && canUpload_();
    // Remembered so that followUploadRule can tell whether the answer has changed since this
    // build.
    offered_ = may;
    cover_->setLink(store.cover);
    cover_->uploadButton()->setVisible(may);
    cover_->setCursor(hasLink(store.cover) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Without a running upload the cover gets an empty image and no progress, which is how it
    // learns that the upload has ended.
    cover_->setUpload(coverUpload_ ? coverUpload_->provider() : QImage(),
                      coverUpload_ ? std::optional(coverUpload_->progress()) : std::nullopt);
    logo_->setLink(store.logo);
    logo_->setShowAddPhoto(may && !logoUpload_);
    logo_->setUploadProgress(logoUpload_ ? std::optional(logoUpload_->progress()) : std::nullopt);
    QColor ring = ThemeService::baseTheme().colors.primary;
    ring.setAlphaF(0.12);
    logo_->setBackgroundColor(ring);
    placeParts();
}

void StoreAvatar::resizeEvent(QResizeEvent* event) {
    StoreAvatarStateBase::resizeEvent(event);
    placeParts();
}

void StoreAvatar::placeParts() {
    cover_->setGeometry(0, 0, width(), height() - kCoverGap);
    // Keeps the logo centred in the cover's notch. At height 250 the cover is 210 high and the
    // logo starts at y = 150, so its centre is at (100, 200), where ProfileClipper puts the
    // notch's middle. Right to left at width 400, the start is 250 and the centre 300. Changing
    // one of these constants means changing the clipper's as well.
    const int start = layoutDirection() == Qt::RightToLeft ? width() - kLogoInset - kLogoSide : kLogoInset;
    logo_->setGeometry(start, height() - kLogoSide, kLogoSide, kLogoSide);
    logo_->raise();
}

void StoreAvatar::openViewer(const QString& link, const QImage& picture) {
    PageName::NavigationOptions navigation;
    navigation.extra = QVariant::fromValue(PhotoViewerArgs(link, picture));
    engine::detach(PageName(PageName::imageViewer).pushNamed(navigation));
}

void StoreAvatar::followUploadRule() {
    if ((canUpload_ && canUpload_()) != offered_) setState();
}

void StoreAvatar::changeLogo() {
    // One upload at a time for each picture, though logo and cover may run side by side. The
    // permission is asked again because it may have changed since the buttons were shown.
    if (logoUpload_ || !canUpload_ || !canUpload_()) return;
    run(replaceLogo());
}

void StoreAvatar::changeCover() {
    if (coverUpload_ || !canUpload_ || !canUpload_()) return;
    run(replaceCover());
}

QCoro::Task<> StoreAvatar::replaceLogo() {
    auto picking = whileMounted(
        MyImagePicker::pickImage(MyBuildContext(this), MyString::tr(QStringLiteral("Your store logo"))));
    const std::optional<QString> file = co_await std::move(picking);
    // Each step of the chain may end without a result, and stopping here leaves the form's store
    // untouched.
    if (!file) co_return;
    auto cropping = whileMounted(ImageCropper::cropProfile(MyBuildContext(this), *file));
    const std::optional<MyCropImageResult> crop = co_await std::move(cropping);
    if (!crop) co_return;
    const std::optional<QByteArray> bytes = crop->data();
    if (!bytes || bytes->isEmpty()) co_return;
    auto uploading = upload(*bytes, kLogo);
    co_await std::move(uploading);
}

QCoro::Task<> StoreAvatar::replaceCover() {
    auto picking = whileMounted(MyImagePicker::pickImage(MyBuildContext(this),
                                                         MyString::tr(QStringLiteral("Your Cover Image")),
                                                         QSize(kCoverWidth, kCoverHeight)));
    const std::optional<QString> file = co_await std::move(picking);
    if (!file) co_return;
    // The crop ratio comes from the same 736 by 260 size that was given to the picker.
    const MySize::AspectRatio ratio = MySize::cropAspectRatio(QSize(kCoverWidth, kCoverHeight));
    auto cropping =
        whileMounted(ImageCropper::cropImage(MyBuildContext(this), *file, ratio.width, ratio.height));
    const std::optional<MyCropImageResult> crop = co_await std::move(cropping);
    if (!crop) co_return;
    const std::optional<QByteArray> bytes = crop->data();
    if (!bytes || bytes->isEmpty()) co_return;
    auto uploading = upload(*bytes, kCover);
    co_await std::move(uploading);
}

QCoro::Task<> StoreAvatar::upload(QByteArray bytes, QString kind) {
    const bool logo = kind == kLogo;
    // This reference points into the widget, so it is used only before the co_await; afterwards
    // the widget may no longer exist.
    std::optional<UploadFileStream>& running = logo ? logoUpload_ : coverUpload_;
    running =
        UploadFileStream::updateBytes(bytes, MyUiImage::metadata(), picturePath(value_->value().id, kind));
    // A copy held by the coroutine itself, so waiting for the link does not depend on the member.
    const UploadFileStream started = *running;
    setState();
    QPointer<StoreAvatar> self(this);
    QString link;
    std::exception_ptr failure;
    try {
        auto linking = started.downloadUrl();
        link = co_await std::move(linking);
    } catch (...) {
        // The failure is only stored here, because whether the page still exists must be settled
        // before a banner can be shown on it.
        failure = std::current_exception();
    }
    if (!self || !self->mounted()) {
        // The page went while the picture uploaded: nobody can save it any more.
        if (!link.isEmpty()) engine::detach(UploadFileStream::delete_(link));
        co_return;
    }
    if (failure) {
        CustomBanner::showError(this, FailureText::messageOf(failure, true));
    } else {
        unsaved_.insert(link);
        // An upload the form replaced before any save is of no use.
        const Store::Text previous = logo ? value_->value().logo : value_->value().cover;
        // Only links in unsaved_ are deleted. A picture from the stored document stays, since the
        // store may yet be left without saving.
        if (hasLink(previous) && unsaved_.contains(*previous)) deleteLink(*previous);
        // The change is made on the store the holder has at this moment, so edits to other fields
        // during the upload survive.
        value_->update([logo, link](const Store& store) {
            return logo ? store.copyWith({.logo = link}) : store.copyWith({.cover = link});
        });
    }
    (logo ? logoUpload_ : coverUpload_).reset();
    setState();
}

void StoreAvatar::deleteLink(const QString& link) {
    unsaved_.remove(link);
    engine::detach(UploadFileStream::delete_(link));
}

void StoreAvatar::committed(const Store& before, const Store& saved) {
    for (const auto& [old, now] :
         {std::pair(before.logo, saved.logo), std::pair(before.cover, saved.cover)}) {
        // If the logo went from A to B, B now belongs to the saved store and is no longer tracked,
        // while A is deleted. An unchanged link is neither.
        if (hasLink(now)) unsaved_.remove(*now);
        if (hasLink(old) && old != now) deleteLink(*old);
    }
    // The loop runs over a copy because deleteLink removes entries from unsaved_.
    for (const QString& link : QSet<QString>(unsaved_))
        if (link != saved.logo && link != saved.cover) deleteLink(link);
}

void StoreAvatar::discardUnsaved() {
    const std::optional<Store> stored = StoreService::store().value().value_or(std::nullopt);
    for (const QString& link : QSet<QString>(unsaved_)) {
        // Three outcomes: a link the stored store uses is no longer tracked, one the form still
        // shows stays tracked, and the rest are deleted. The ids must match, since the stored
        // store may be a different one from the form's.
        const bool kept =
            stored && stored->id == value_->value().id && (link == stored->logo || link == stored->cover);
        if (kept)
            unsaved_.remove(link);
        else if (link != value_->value().logo && link != value_->value().cover)
            deleteLink(link);
    }
}

void StoreAvatar::dispose() {
    leave();
    StoreAvatarStateBase::dispose();
}

void StoreAvatar::leave() {
    // Leaving without saving: what only the form held goes.
    const std::optional<Store> stored = StoreService::store().value().value_or(std::nullopt);
    for (const QString& link : QSet<QString>(unsaved_))
        if (!stored || (link != stored->logo && link != stored->cover)) deleteLink(link);
    // Also drops the links the stored store uses. With the set empty, the call from dispose does
    // nothing if the page has already called leave.
    unsaved_.clear();
}
