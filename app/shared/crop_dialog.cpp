/*
 * Runs a crop around a CropCanvas: buttons turn and mirror the picture, a slider sets the zoom,
 * and result() cuts out the framed part. Turns and the mirror are kept as state and applied afresh
 * to the untouched source, so repeated edits do not add up losses. Slider and canvas update each
 * other through signals.
 */
#include "shared/crop_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTransform>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

// The slider runs in hundredths of the canvas's zoom.
constexpr int kCropZoomSteps = 100;

QPushButton* cropToolButton(const QString& tipKey, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setToolTip(MyString::tr(tipKey));
    button->setAccessibleName(MyString::tr(tipKey));
    return button;
}

}  // namespace

CropDialog::CropDialog(QImage source, QSizeF ratio, CropCanvas::Outline outline, QWidget* parent)
    : QDialog(parent), source_(std::move(source)) {
    setWindowTitle(MyString::tr("Crop image"));
    setModal(true);
    resize(640, 600);
    canvas_ = new CropCanvas(source_, ratio, outline, this);

    rotate_ = cropToolButton("Rotate", this);
    mirror_ = cropToolButton("Mirror", this);
    paintToolIcons();
    zoom_ = new QSlider(Qt::Horizontal, this);
    // The range 100 to 800 stands for zoom 1 to 8. Setting it lifts the slider from 0 to 100,
    // which matches the canvas's first zoom, before the two are connected.
    zoom_->setRange(kCropZoomSteps, int(CropCanvas::kMaxZoom * kCropZoomSteps));
    zoom_->setAccessibleName(MyString::tr("Zoom"));
    auto* zoomIcon = new QLabel(this);
    zoomIcon->setPixmap(AppIcons::pixmap(AppIcons::Name::zoomIn, palette().color(QPalette::WindowText), 24));

    ok_ = new QPushButton(MyString::tr("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(MyString::tr("Cancel"), this);

    auto* tools = new QHBoxLayout();
    tools->addWidget(rotate_);
    tools->addWidget(mirror_);
    tools->addSpacing(12);
    tools->addWidget(zoomIcon);
    tools->addWidget(zoom_, 1);
    auto* answers = new QHBoxLayout();
    answers->addStretch(1);
    answers->addWidget(cancel_);
    answers->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas_, 1);
    layout->addLayout(tools);
    layout->addLayout(answers);

    connect(rotate_, &QPushButton::clicked, this, &CropDialog::turn);
    connect(mirror_, &QPushButton::clicked, this, &CropDialog::mirror);
    connect(zoom_, &QSlider::valueChanged, canvas_,
            [this](int value) { canvas_->setZoom(double(value) / kCropZoomSteps); });
    connect(canvas_, &CropCanvas::zoomChanged, zoom_, [this](double zoom) {
        // Without the blocker the rounded value would come back to the canvas: a wheel zoom of
        // 1.331 sets the slider to 133, which would pull the canvas to 1.33.
        const QSignalBlocker quiet(zoom_);
        zoom_->setValue(qRound(zoom * kCropZoomSteps));
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CropDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) paintToolIcons();
    QDialog::changeEvent(event);
}

// The tool buttons are filled with the primary colour: their icons take the
// colour of the buttons' text, in either theme.
void CropDialog::paintToolIcons() {
    // A palette or style change can arrive before the constructor has made both buttons.
    if (!rotate_ || !mirror_) return;
    const QColor onButton = ThemeService::baseTheme().colors.onPrimary;
    rotate_->setIcon(AppIcons::icon(AppIcons::Name::rotateRight, onButton, 24));
    mirror_->setIcon(AppIcons::icon(AppIcons::Name::flip, onButton, 24));
}

void CropDialog::turn() {
    // A fourth turn returns to 0, so the result holds 0 to 3 quarter turns.
    quarterTurns_ = (quarterTurns_ + 1) % 4;
    redraw();
}

void CropDialog::mirror() {
    mirrored_ = !mirrored_;
    redraw();
}

// The source turned, then mirrored left to right, as the canvas shows it.
void CropDialog::redraw() {
    // An odd number of turns swaps width and height, so setPicture fits a new frame: zoom and
    // position start over after each turn or mirror.
    QImage picture = source_.transformed(QTransform().rotate(90.0 * quarterTurns_));
    if (mirrored_) picture = picture.mirrored(true, false);
    canvas_->setPicture(picture);
}

MyCropImageResult CropDialog::result() const {
    // toAlignedRect rounds outwards to whole pixels: a frame from 10.4 to 60.6 takes columns 10 to
    // 60, 51 in all. The intersection keeps the rounding inside the picture. The area counts in
    // the turned and mirrored picture, not in the source.
    const QRect area = canvas_->frame().toAlignedRect().intersected(canvas_->picture().rect());
    return {canvas_->picture().copy(area), {area, quarterTurns_, mirrored_}};
}
