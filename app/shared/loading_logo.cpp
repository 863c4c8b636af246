/*
 * Shows a logo from either a playing movie or a still image, with painting and size hint both
 * taking the current frame. Two function-level statics hold the logo's bytes and the image decoded
 * from them, so each is produced once and later callers share the result or the error.
 */
#include "shared/loading_logo.h"

#include <QMovie>
#include <QPainter>
#include <stdexcept>

#include "utils/assets.h"

namespace {

QCoro::Task<QImage> loadingLogoDecode(QCoro::Task<QByteArray> pending) {
    // If reading the bytes failed, the await rethrows that error here, so it becomes this task's
    // error too.
    const QByteArray bytes = co_await std::move(pending);
    QImage image = QImage::fromData(bytes, "PNG");
    if (image.isNull()) throw std::runtime_error("The app's logo is not a PNG picture");
    co_return image;
}

}  // namespace

LoadingLogo::LoadingLogo(LoadingLogoType type, std::optional<int> width, std::optional<int> height,
                         QWidget* parent)
    : QWidget(parent), type_(type), width_(width), height_(height) {
    if (type.animated()) {
        movie_ = type.movie(this);
        connect(movie_, &QMovie::frameChanged, this, [this] { update(); });
        movie_->start();
    } else {
        still_ = type.image();
    }
    if (width) setFixedWidth(*width);
    if (height) setFixedHeight(*height);
}

QImage LoadingLogo::currentFrame() const {
    return movie_ ? movie_->currentImage() : still_;
}

QSize LoadingLogo::sizeHint() const {
    const QImage frame = currentFrame();
    // Without a frame, a given width of 80 and no height yield 80 x 50.
    const QSize natural = frame.isNull() ? QSize(50, 50) : frame.size();
    return {width_.value_or(natural.width()), height_.value_or(natural.height())};
}

void LoadingLogo::paintEvent(QPaintEvent*) {
    const QImage frame = currentFrame();
    if (frame.isNull()) return;
    // A 200 x 100 frame in a 100 x 100 widget becomes 100 x 50, centred with bands above and
    // below.
    const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}

engine::ValueCompleter<QByteArray>& LoadingLogo::logoBytes() {
    static engine::ValueCompleter<QByteArray> bytes = [] {
        engine::ValueCompleter<QByteArray> made;
        try {
            engine::detach(made.complete(Assets::read(LoadingLogoType(LoadingLogoType::png).provider())));
        } catch (...) {
            // Stored as the result because an exception leaving a static's initializer would make
            // the next call run it again.
            made.completeError(std::current_exception());
        }
        return made;
    }();
    return bytes;
}

engine::ValueCompleter<QImage>& LoadingLogo::appPDFLogo() {
    static engine::ValueCompleter<QImage> image(loadingLogoDecode(logoBytes().future()));
    return image;
}
