/*
 * Shows the picture behind a link, or an element for a missing link, a running download or a
 * failure. The state is picked in load from the link, the cache and the download; setState stores
 * it, and rebuild has the builder make the widget for it. Progress only updates the counts and
 * emits a signal, so it causes no rebuild. The constructor already loads, so elements set later
 * replace plain empty widgets.
 */
#include "shared/cached_net_image.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "services/image_cache.h"
#include "services/picture_link.h"
#include "shared/progress_ring.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"

CechedNetImage::CechedNetImage(std::optional<QString> link, Builder builder, QWidget* parent)
    : QWidget(parent), link_(std::move(link)), builder_(std::move(builder)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    load();
}

bool CechedNetImage::isImageLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    // Only an absolute link without a fragment gets as far as mayFetch; load sends a refused link
    // to the error state before it asks the cache.
    return url.isValid() && !url.isRelative() && !url.hasFragment() && PictureLink::mayFetch(url);
}

void CechedNetImage::setLink(std::optional<QString> link) {
    // The same link is not loaded again, even after a failure.
    if (link == link_) return;
    link_ = std::move(link);
    load();
}

void CechedNetImage::setNoImageWidget(ElementBuilder element) {
    noImage_ = std::move(element);
    rebuild();
}

void CechedNetImage::setErrorWidget(ElementBuilder element) {
    error_ = std::move(element);
    rebuild();
}

void CechedNetImage::setProgressIndicatorBuilder(ProgressBuilder builder) {
    progress_ = std::move(builder);
    rebuild();
}

void CechedNetImage::load() {
    // Whatever the old link still sends is no longer ours.
    if (download_) disconnect(download_, nullptr, this, nullptr);
    download_ = nullptr;
    received_ = 0;
    total_ = -1;
    if (!link_ || link_->isEmpty()) return setState(State::noImage);
    if (!isImageLink(*link_)) return setState(State::error);
    ImageCache& cache = ImageCache::instance();
    // A cached picture shows at once, without a download or a loading state.
    if (QImage cached = cache.cached(*link_); !cached.isNull()) return setState(State::loaded, cached);
    download_ = cache.download(*link_);
    // Taken before the loading state is set, because that builds the progress element, which may
    // start from these counts.
    received_ = download_->received();
    total_ = download_->total();
    connect(download_, &ImageDownload::progressed, this, [this](qint64 received, qint64 total) {
        received_ = received;
        total_ = total;
        emit progressed(received, total);
    });
    connect(download_, &ImageDownload::loaded, this,
            [this](const QImage& image) { setState(State::loaded, image); });
    connect(download_, &ImageDownload::failed, this, [this] { setState(State::error); });
    setState(State::loading);
}

void CechedNetImage::setState(State state, QImage picture) {
    state_ = state;
    picture_ = std::move(picture);
    rebuild();
}

void CechedNetImage::rebuild() {
    CechedNetImageParts parts;
    QWidget* element = nullptr;
    switch (state_) {
        case State::noImage:
            element = parts.noImageWidget = noImage_ ? noImage_() : new QWidget;
            break;
        case State::error:
            element = parts.errorImageWidget = error_ ? error_() : new QWidget;
            break;
        case State::loading:
            element = parts.progressWidget = progress_ ? progress_(*this) : new QWidget;
            break;
        case State::loaded:
            parts.provider = picture_;
            break;
    }
    QWidget* built = builder_(MyBuildContext(this), parts);
    // An element the builder left out goes now rather than with the app.
    if (element && element != built && !element->parent()) delete element;
    // The builder must return a new widget each time: the last one is deleted here, which also
    // takes it out of the layout.
    delete shown_;
    shown_ = built;
    if (built) layout_->addWidget(built);
}

QWidget* CechedNetImage::defaultProgressIndicatorBuilder(CechedNetImage& image) {
    auto* ring = new ProgressRing();
    ring->setProgress(image.received(), image.total());
    // The ring is the receiver, so the connection ends when rebuild deletes it.
    connect(&image, &CechedNetImage::progressed, ring, &ProgressRing::setProgress);
    return ring;
}

QWidget* CechedNetImage::brokenImageIcon() {
    auto* icon = new QLabel(AppIcons::text(AppIcons::Name::brokenImage));
    icon->setFont(AppIcons::font(32));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

CechedNetImage::ElementBuilder CechedNetImage::emoji(const QString& text, int pixelSize) {
    // Captured by value, because the function is kept and runs again at later rebuilds, after the
    // arguments are gone.
    return [text, pixelSize] {
        auto* label = new QLabel(text);
        label->setFont(AppFonts::emojiFont(pixelSize));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
}

CechedNetImage::Builder CechedNetImage::picture(PictureBox::Shape shape, qreal cornerRadius,
                                                PictureBox::Fit fit) {
    // A builder for the usual case: a loaded picture becomes a PictureBox, and without one the
    // widget is whatever parts.element() gives.
    return [shape, cornerRadius, fit](const MyBuildContext&, const CechedNetImageParts& parts) -> QWidget* {
        if (!parts.provider.isNull())
            return new PictureBox(parts.provider, shape, cornerRadius, nullptr, fit);
        return parts.element();
    };
}
