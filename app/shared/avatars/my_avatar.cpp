/*
 * Stacks the picture, the dimming circle, the percentage label, the tap area and the add-photo
 * button, in that order of creation, so later ones lie above earlier ones. The image widget calls
 * back into buildPicture, placeholder and downloadRing for what it shows, and the upload follower
 * signals each change. showUpload turns the load and upload state into text and visibility and
 * ends in placeParts, which lays the parts out on the centred square. Resizing, a new direction
 * and a new palette go straight to placeParts.
 */
#include "shared/avatars/my_avatar.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/avatars/add_photo_button.h"
#include "shared/avatars/avatar_circle.h"
#include "shared/avatars/circle_tap_area.h"
#include "shared/avatars/upload_progress.h"
#include "shared/hero/hero.h"
#include "shared/picture_box.h"
#include "shared/progress_ring.h"
#include "utils/app_fonts.h"
#include "widgets/theme_service.h"

namespace {
// The placeholder icon's part of the circle.
constexpr qreal kMyAvatarIconPart = 0.6;
constexpr const char* kMyAvatarWarning = "\u26A0";
}  // namespace

MyAvatar::MyAvatar(QWidget* parent)
    : QWidget(parent),
      background_(ThemeService::baseTheme().colors.primaryLight),
      image_(new CechedNetImage(
          std::nullopt,
          [this](const MyBuildContext&, const CechedNetImageParts& parts) { return buildPicture(parts); },
          this)),
      dim_(new AvatarCircle(QColor(0, 0, 0, 128), this)),
      progressLabel_(new QLabel(this)),
      tapArea_(new CircleTapArea(this)),
      addPhoto_(new AddPhotoButton(this)),
      upload_(new UploadProgress(this)) {
    image_->setNoImageWidget([this] { return placeholder(); });
    image_->setErrorWidget([this] { return new AvatarCircle(background_); });
    image_->setProgressIndicatorBuilder([this](CechedNetImage& image) { return downloadRing(image); });
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dim_->hide();
    progressLabel_->setAlignment(Qt::AlignCenter);
    progressLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    progressLabel_->hide();
    connect(addPhoto_, &QAbstractButton::clicked, this, [this] {
        if (addPhotoAction_) addPhotoAction_();
    });
    connect(upload_, &UploadProgress::changed, this, &MyAvatar::showUpload);
    // No stream is followed yet, so this first call sets the resting state: no text, no dimming
    // and the add-photo button not open.
    showUpload();
}

void MyAvatar::setLink(std::optional<QString> link) {
    link_ = std::move(link);
    image_->setLink(link_);
}

// The builder reads placeholderIcon_ only when it runs, so storing the icon alone would leave a
// circle built earlier with its old one. Setting the builder again has the element made anew.
void MyAvatar::setPlaceholderIcon(MyIconData icon) {
    placeholderIcon_ = std::move(icon);
    image_->setNoImageWidget([this] { return placeholder(); });
}

void MyAvatar::setTapAction(std::function<void()> action) {
    tapArea_->setAction(std::move(action));
}

void MyAvatar::setAddPhotoAction(std::function<void()> action) {
    addPhotoAction_ = std::move(action);
}

void MyAvatar::setAddPhotoScale(qreal scale) {
    addPhotoScale_ = scale;
    placeParts();
}

void MyAvatar::setShowAddPhoto(bool show) {
    showAddPhoto_ = show;
    showUpload();
}

void MyAvatar::setUploadProgress(std::optional<engine::Stream<double>> progress) {
    upload_->follow(std::move(progress));
}

void MyAvatar::setHeroTag(const QString& tag) {
    Hero::setTag(image_, tag);
}

void MyAvatar::setBackgroundColor(QColor color) {
    background_ = std::move(color);
    // The elements are made anew with the colour.
    image_->setErrorWidget([this] { return new AvatarCircle(background_); });
}

// isVisibleTo asks whether the label would show if the avatar did, so the answer also holds before
// the window is open, when isVisible would still be false.
QString MyAvatar::progressText() const {
    return progressLabel_->isVisibleTo(this) ? progressLabel_->text() : QString();
}

bool MyAvatar::isDimmed() const {
    return dim_->isVisibleTo(this);
}

QWidget* MyAvatar::picturePart() const {
    return image_;
}

QRect MyAvatar::square() const {
    return AvatarCircle::squareIn(rect()).toRect();
}

// Runs while the image widget builds its content, and records whether there is a picture, which
// showUpload needs for the dimming. The queued call waits for the event loop, so the siblings are
// shown and placed only after this function has returned its widget. Qt drops the call if the
// avatar is destroyed first.
QWidget* MyAvatar::buildPicture(const CechedNetImageParts& parts) {
    loaded_ = !parts.provider.isNull();
    // The state changes under a running upload too: the dimming follows it.
    QMetaObject::invokeMethod(this, &MyAvatar::showUpload, Qt::QueuedConnection);
    // A null provider means there is no picture to draw, so the element that came with the parts
    // is passed on unchanged.
    if (loaded_) return new PictureBox(parts.provider, PictureBox::Shape::circle);
    return parts.element();
}

QWidget* MyAvatar::placeholder() const {
    auto* circle = new AvatarCircle(background_);
    circle->setIcon(placeholderIcon_, Qt::white, kMyAvatarIconPart);
    return circle;
}

// The ring is at least 16 wide, even when the avatar has not been given a size yet. It first takes
// over the amounts already received, because the signal only reports later ones. The ring is the
// receiver of the connection, so the connection ends when the ring is destroyed, and the returned
// circle owns the ring through its layout.
QWidget* MyAvatar::downloadRing(CechedNetImage& image) const {
    auto* circle = new AvatarCircle(background_);
    auto* layout = new QVBoxLayout(circle);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* ring = new ProgressRing(std::max(16, square().width()));
    QPalette palette = ring->palette();
    palette.setColor(QPalette::Highlight, primary());
    ring->setPalette(palette);
    ring->setProgress(image.received(), image.total());
    connect(&image, &CechedNetImage::progressed, ring, &ProgressRing::setProgress);
    layout->addWidget(ring);
    return circle;
}

void MyAvatar::showUpload() {
    const UploadProgress& upload = *upload_;
    QString text;
    if (upload.failed())
        text = QString::fromUtf8(kMyAvatarWarning);
    else if (upload.waiting())
        text = UploadProgress::percentText(0);
    else if (upload.uploading())
        text = UploadProgress::percentText(*upload.last());
    progressLabel_->setText(text);
    progressLabel_->setVisible(!text.isEmpty());
    dim_->setVisible(loaded_ && upload.uploading());
    addPhoto_->setOpen(showAddPhoto_ && !upload.uploading());
    placeParts();
}

void MyAvatar::placeParts() {
    const QRect side = square();
    for (QWidget* part : {static_cast<QWidget*>(image_), static_cast<QWidget*>(dim_),
                          static_cast<QWidget*>(progressLabel_), static_cast<QWidget*>(tapArea_)})
        part->setGeometry(side);
    QFont font = progressLabel_->font();
    // A pixel size must be above 0, and small avatars need readable digits: a side of 120 gives
    // 20, while a side of 40 gives 6 and is lifted to 9.
    font.setPixelSize(std::max(9, side.width() / 6));
    font.setBold(true);
    progressLabel_->setFont(font);
    QPalette palette = progressLabel_->palette();
    palette.setColor(QPalette::WindowText, primary());
    progressLabel_->setPalette(palette);

    // The button keeps its corner: the bottom end one of the square.
    const int button = qRound(AddPhotoButton::minimumSide * addPhotoScale_);
    // QRect's right() and bottom() name the last pixel inside, hence the + 1. In a square from 0
    // to 39 a button of 20 starts at 20 and ends flush at 39.
    const int x = layoutDirection() == Qt::RightToLeft ? side.left() : side.right() + 1 - button;
    addPhoto_->setGeometry(x, side.bottom() + 1 - button, button, button);
    addPhoto_->raise();
}

QColor MyAvatar::primary() const {
    return ThemeService::baseTheme().colors.primary;
}

void MyAvatar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
}

// The direction decides the add-photo button's side, and the label's colour is a copy of the
// theme's that must be fetched again. placeParts changes the palette of the label, not of the
// avatar, so it does not set off this event anew.
void MyAvatar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange)
        placeParts();
}
