/*
 * Draws a store's cover inside the notched outline and acts as a button over that same shape.
 * setLink supplies the lasting picture, from the cache or by download, while setUpload lays the
 * picture being uploaded and its progress over it. Both only store state and ask for a repaint;
 * paintEvent then stacks background, placeholder and pictures. The progress overlay is a child
 * widget that is faded rather than hidden.
 */
#include "pages/store/store_cover.h"

#include <algorithm>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "services/image_cache.h"
#include "services/image_download.h"
#include "shared/emoji_icon_data.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kPlaceholderSize = 100;

// The picture scaled to cover the whole area, its middle kept.
QRectF coverRect(const QSizeF& picture, const QRectF& area) {
    // The larger of the two scales fills the area in both directions. A 1000 by 500 picture on 736
    // by 260 gets 0.736, becomes 736 by 368 and starts at y = -54, so 54 pixels are cut off at top
    // and bottom. The picture must not be empty, as its sides are divisors.
    const qreal scale = std::max(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF scaled = picture * scale;
    return {area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2, scaled.width(),
            scaled.height()};
}

}  // namespace

StoreCover::StoreCover(QWidget* parent)
    : QAbstractButton(parent),
      progress_(new QWidget(this)),
      percent_(new QLabel(progress_)),
      bar_(new QProgressBar(progress_)),
      fade_(new QGraphicsOpacityEffect(progress_)),
      fading_(new QPropertyAnimation(fade_, "opacity", this)),
      upload_(new IconTextButton(this)) {
    setObjectName(QStringLiteral("storeCover"));
    setCursor(Qt::PointingHandCursor);
    percent_->setObjectName(QStringLiteral("coverProgressText"));
    percent_->setAlignment(Qt::AlignCenter);
    bar_->setObjectName(QStringLiteral("coverProgressBar"));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(4);
    // A range of 0 to 0 makes the bar a busy indicator until a first figure is known.
    bar_->setRange(0, 0);
    auto* column = new QVBoxLayout(progress_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(percent_, 0, Qt::AlignCenter);
    column->addStretch(1);
    column->addWidget(bar_);
    // The overlay spans the whole cover even at opacity 0, so without this it would swallow the
    // clicks meant for the cover.
    progress_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_->setOpacity(0);
    progress_->setGraphicsEffect(fade_);
    fading_->setDuration(kFadeMs);

    upload_->setObjectName(QStringLiteral("uploadCoverButton"));
    upload_->setCursor(Qt::PointingHandCursor);
    // Offered once the owner of the control knows who may change the picture.
    upload_->hide();
    translate();
}

void StoreCover::setLink(const std::optional<QString>& link) {
    // The owner passes the link on each build; an unchanged one must not drop the picture and load
    // it again.
    if (link == link_) return;
    link_ = link;
    // The old picture goes at once, so the placeholder shows while the new one loads, and remains
    // if none arrives.
    picture_ = QImage();
    update();
    if (!link || link->isEmpty()) return;
    const QString wanted = *link;
    const QImage cached = ImageCache::instance().cached(wanted);
    if (!cached.isNull()) {
        // The update() above only schedules a paint, so a picture set here is still in time for
        // it.
        picture_ = cached;
        return;
    }
    ImageDownload* download = ImageCache::instance().download(wanted);
    connect(download, &ImageDownload::loaded, this, [this, wanted](const QImage& image) {
        // The link may have changed during the download; a late picture for the earlier link is
        // ignored.
        if (link_ != wanted) return;
        picture_ = image;
        update();
    });
}

void StoreCover::setUpload(const QImage& picture, std::optional<engine::Stream<double>> progress) {
    const bool uploading = progress.has_value();
    uploaded_ = picture;
    // This is called again while an upload runs, so the previous subscription is ended before a
    // new one is made.
    progressWatch_.cancel();
    // Only the start of an upload resets the figure; a repeated call in the middle leaves it as it
    // is.
    if (uploading && !uploading_) showProgress(0);
    if (progress)
        progressWatch_ = progress->listen([this](const double& fraction) {
            // The stream ends with a 0 once the link is known: the last figure stays.
            if (fraction > 0) showProgress(fraction);
        });
    if (uploading != uploading_) {
        uploading_ = uploading;
        fading_->stop();
        // Starting from the current opacity avoids a jump when an upload ends before the fade-in
        // has finished.
        fading_->setStartValue(fade_->opacity());
        fading_->setEndValue(uploading ? 1.0 : 0.0);
        fading_->start();
    }
    update();
}

void StoreCover::showProgress(double progress) {
    // A fraction of 0.4267 reads "42.67 %" and sets the bar to 426 of 1000.
    percent_->setText(QString::number(progress * 100, 'f', 2) + QStringLiteral(" %"));
    // Without a first figure the bar moves on its own.
    if (progress <= 0) {
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, 1000);
        bar_->setValue(int(progress * 1000));
    }
}

bool StoreCover::hitButton(const QPoint& pos) const {
    // Limits presses to the visible shape: points in the notch or outside the round corners do not
    // count as the button.
    return clipper().getClip(size()).contains(pos);
}

void StoreCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Not const, because getClip stores the fraction it works out for this size.
    ProfileClipper clip = clipper();
    const QPainterPath outline = clip.getClip(size());
    painter.setClipPath(outline);
    const ThemeData theme = ThemeService::baseTheme();
    QColor focus = theme.colors.primary;
    // The tint is strongest while pressed, weaker under the pointer and weakest at rest.
    focus.setAlphaF(isDown() ? 0.2 : underMouse() ? 0.14 : 0.1);
    painter.fillRect(rect(), theme.colors.surface);
    painter.fillRect(rect(), focus);
    const QPixmap brush =
        EmojiIconData::pixmap(QStringLiteral("🖌️"), kPlaceholderSize, devicePixelRatioF());
    painter.drawPixmap(QRect(QPoint(0, 0), QSize(kPlaceholderSize, kPlaceholderSize))
                           .translated((width() - kPlaceholderSize) / 2, (height() - kPlaceholderSize) / 2),
                       brush);
    const QRectF area = rect();
    if (!picture_.isNull()) painter.drawImage(coverRect(picture_.size(), area), picture_);
    // Drawn last so that the new picture covers the old one while it uploads.
    if (uploading_ && !uploaded_.isNull()) painter.drawImage(coverRect(uploaded_.size(), area), uploaded_);
}

void StoreCover::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeParts();
}

void StoreCover::placeParts() {
    progress_->setGeometry(rect());
    // The button must have its final size first, since the left-to-right position is measured from
    // its width.
    upload_->adjustSize();
    const int x = layoutDirection() == Qt::RightToLeft ? 10 : width() - upload_->width() - 10;
    upload_->move(x, 5);
}

void StoreCover::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) translate();
    // Mirroring changes only where the upload button sits, so texts and colours are left alone.
    if (event->type() == QEvent::LayoutDirectionChange) placeParts();
}

void StoreCover::translate() {
    const ThemeData theme = ThemeService::baseTheme();
    upload_->setText(MyString::tr(QStringLiteral("Upload Cover Image")));
    upload_->setIcon(AppIcons::icon(AppIcons::Name::upload, theme.colors.primary, 20));
    upload_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 14px; padding: 6px 10px; }"
                       " QPushButton:hover { background: %3; }")
            .arg(theme.colors.surface.name(), theme.colors.primary.name(), theme.colors.background.name()));
    QFont font = theme.textStyle(TextStyleRole::titleLarge).font;
    font.setBold(true);
    percent_->setFont(font);
    percent_->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0, 0, 0, 90); border-radius: 8px;"
                       " padding: 4px 10px;"));
    // A translated text may change the button's width, so it is placed again.
    placeParts();
}
