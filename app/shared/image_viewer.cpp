/*
 * Shows the pictures named by the route's extra as pages of a stack, and hands back the index of
 * the page last shown. The constructor fills the stack and picks the opening page; the arrow keys
 * go through setIndex, which moves index_ and the stack together. The back button, Escape and
 * didPopRoute all end in close, which pops the route with index_.
 */
#include "shared/image_viewer.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "routing/routing_service.h"
#include "shared/zoomable_picture.h"
#include "utils/app_icons.h"

namespace {
constexpr int kViewerBarHeight = 56;
}

ImageViewer::ImageViewer(const RouterState& state, const QString& pageKey)
    : args_(state.extra.value<PhotoViewerArgs>()), gallery_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("ImageViewer"));
    setProperty("pageKey", pageKey);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAutoFillBackground(true);

    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("imageViewerBack"));
    back->setAutoRaise(true);
    back->setIconSize({24, 24});
    // The glyph points to the start of the line, so it follows the direction.
    const QPixmap arrow = AppIcons::pixmap(AppIcons::back, Qt::white, 24);
    back->setIcon(layoutDirection() == Qt::RightToLeft ? arrow.transformed(QTransform().scale(-1, 1))
                                                       : arrow);
    connect(back, &QToolButton::clicked, this, &ImageViewer::close);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(back);
    bar->addStretch(1);
    auto* barBox = new QWidget(this);
    barBox->setFixedHeight(kViewerBarHeight);
    barBox->setLayout(bar);

    for (const QString& link : args_.links)
        gallery_->addWidget(
            new ZoomablePicture(link, link == args_.current ? args_.provider : QImage(), this));
    // indexOf gives -1 when the current link is not among the links, and the maximum turns that
    // into 0, the first picture. For links a, b, c and current c it gives 2.
    index_ = std::max<int>(0, args_.links.indexOf(args_.current));
    gallery_->setCurrentIndex(index_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barBox);
    layout->addWidget(gallery_, 1);
    setFocusPolicy(Qt::StrongFocus);
    AppLifecycle::addObserver(this);
}

ImageViewer::~ImageViewer() {
    AppLifecycle::removeObserver(this);
}

void ImageViewer::setIndex(int index) {
    // An index outside the stack is ignored, so the arrows stop at the ends: at index 2 of three
    // pictures, a step forward asks for 3 and nothing moves.
    if (index < 0 || index >= gallery_->count()) return;
    index_ = index;
    gallery_->setCurrentIndex(index);
}

// Hides QWidget::close, so the back button pops the route instead of closing the widget. Without a
// router it does nothing.
void ImageViewer::close() {
    if (GoRouter* router = RoutingService::router()) router->pop(index_);
}

bool ImageViewer::didPopRoute() {
    if (!isVisible()) return false;
    close();
    return true;
}

void ImageViewer::keyPressEvent(QKeyEvent* event) {
    // The arrow keys swipe, in the direction the pictures are laid out.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
        case Qt::Key_Escape:
            return close();
        case Qt::Key_Left:
            // Under right to left the next picture lies to the left: from index 1, Left goes to 2
            // there and to 0 otherwise.
            return setIndex(index_ + (rtl ? 1 : -1));
        case Qt::Key_Right:
            return setIndex(index_ + (rtl ? -1 : 1));
        default:
            QWidget::keyPressEvent(event);
    }
}
