/*
 * Shows the dialog's picture with upload progress and two round buttons on top. showPicture()
 * picks the source: a picked image and the empty outline are painted in paintEvent(), while a
 * stored link is shown by the child widget stored_. The widget is half a button taller than the
 * picture, and heightForWidth(), place() and paintEvent() must all reckon with the same half.
 * There is no layout, so place() positions the children by hand.
 */
#include "pages/home/storage/photo_picture_area.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

#include "extensions/num_extensions.h"
#include "services/theme_colors.h"
#include "shared/broken_photo.h"
#include "shared/cached_net_image.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kDesktopButton = 57;
constexpr int kButton = 45;
// The same 500 as PhotoDialog::kPictureWidth, from which the card's greatest width is worked out,
// so the two change together.
constexpr int kWidth = 500;
constexpr qreal kCorner = 16;
// The outline takes 300 of the box's 1000.
constexpr qreal kPlaceholderShare = 0.3;

}  // namespace

PhotoPictureArea::PhotoPictureArea(bool desktop, QWidget* parent)
    : QWidget(parent),
      buttonSide_(desktop ? kDesktopButton : kButton),
      // Shown whole: the dialog is where the photo is looked at.
      stored_(new CechedNetImage(
          std::nullopt,
          CechedNetImage::picture(PictureBox::Shape::rectangle, kCorner, PictureBox::Fit::whole), this)),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      add_(new QToolButton(this)),
      remove_(new QToolButton(this)) {
    setObjectName(QStringLiteral("photoPicture"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Clicks on the stored picture fall through to this widget, whose mouseReleaseEvent() emits
    // pressed().
    stored_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stored_->setErrorWidget([] { return new BrokenPhoto(kCorner); });
    stored_->hide();
    label_->setObjectName(QStringLiteral("photoProgressLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->hide();
    bar_->setObjectName(QStringLiteral("photoProgressBar"));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(4);
    bar_->hide();
    add_->setObjectName(QStringLiteral("photoPick"));
    remove_->setObjectName(QStringLiteral("photoRemove"));
    for (QToolButton* button : {add_, remove_}) {
        button->setFixedSize(buttonSide_, buttonSide_);
        button->setIconSize(QSize(buttonSide_ / 2, buttonSide_ / 2));
        button->setCursor(Qt::PointingHandCursor);
    }
    setCursor(Qt::PointingHandCursor);
    applyLook();
}

// With a desktop button and a width of 500, the picture takes 281 (281.25 rounded) and the
// button's lower half 57 / 2 = 28, so the height is 309.
int PhotoPictureArea::heightForWidth(int width) const {
    // Room under the picture for the corner buttons' lower halves.
    return qRound(width * kRatio) + buttonSide_ / 2;
}

QSize PhotoPictureArea::sizeHint() const {
    return {kWidth, heightForWidth(kWidth)};
}

void PhotoPictureArea::showPicture(const QString& link, const QImage& picked) {
    link_ = link;
    picked_ = picked;
    // A picked image wins over the link. The stored picture is hidden then, since a child would
    // cover what paintEvent() draws.
    const bool stored = picked.isNull() && !link.isEmpty();
    stored_->setVisible(stored);
    if (stored) stored_->setLink(link);
    update();
}

void PhotoPictureArea::showProgress(std::optional<double> progress, bool busy) {
    // A fraction of 0 does not count yet: the label stays hidden and a busy step shows the running
    // bar instead of 0%.
    const bool counting = progress && *progress > 0;
    label_->setVisible(counting);
    bar_->setVisible(counting || busy);
    if (counting) {
        label_->setText(NumExtensions::format(*progress * 100) + QLatin1Char('%'));
        bar_->setRange(0, 1000);
        // The bar counts in thousandths, so 0.425 puts it at 425 of 1000.
        bar_->setValue(qRound(*progress * 1000));
    } else {
        // Running, with no end known.
        bar_->setRange(0, 0);
    }
    // The label's size follows its text, so it is centred again after each change.
    place();
}

void PhotoPictureArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PhotoPictureArea::place() {
    const int pictureHeight = height() - buttonSide_ / 2;
    stored_->setGeometry(0, 0, width(), pictureHeight);
    bar_->setGeometry(0, pictureHeight - bar_->height(), width(), bar_->height());
    // Between the corner buttons, above the bar.
    const QSize label = label_->sizeHint();
    label_->setGeometry((width() - label.width()) / 2, pictureHeight - bar_->height() - label.height() - 4,
                        label.width(), label.height());
    // The buttons are centred on the picture's lower edge: at a height of 309 the picture ends at
    // 281 and they start at 253.
    const int top = pictureHeight - buttonSide_ / 2;
    const QRect start(8, top, buttonSide_, buttonSide_);
    const QRect end(width() - 8 - buttonSide_, top, buttonSide_, buttonSide_);
    // Both rectangles are given for left to right; visualRect() mirrors them within the widget, so
    // the add button moves to the right side in a right-to-left layout.
    add_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), start));
    remove_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), end));
    label_->raise();
    bar_->raise();
    add_->raise();
    remove_->raise();
}

void PhotoPictureArea::mouseReleaseEvent(QMouseEvent* event) {
    // A press that slides off the widget before release emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit pressed();
    QWidget::mouseReleaseEvent(event);
}

void PhotoPictureArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), height() - buttonSide_ / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, kCorner, kCorner);
    painter.setClipPath(shape);
    // With a link and nothing picked neither branch paints, as stored_ fills the box.
    if (!picked_.isNull()) {
        // Fits the whole image without cropping: 1000 by 1000 in a box of 500 by 281 becomes 281
        // by 281, with 109.5 left free on either side.
        const QSizeF fitted = QSizeF(picked_.size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted),
                          picked_);
    } else if (link_.isEmpty()) {
        const int side = qRound(box.width() * kPlaceholderShare);
        const QColor outline = palette().color(QPalette::PlaceholderText);
        painter.drawPixmap(
            QRect(qRound(box.center().x()) - side / 2, qRound(box.center().y()) - side / 2, side, side),
            AppIcons::pixmap(AppIcons::Name::image, outline, side, devicePixelRatioF()));
    }
}

void PhotoPictureArea::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyLook();
    // A change of direction brings no resize, so the buttons have to be mirrored here.
    if (event->type() == QEvent::LayoutDirectionChange) place();
}

void PhotoPictureArea::applyLook() {
    const QColor primary = ThemeService::baseTheme().colors.primary;
    // A radius of half the side turns the square button into a disc.
    const auto round = [this](const QColor& fill) {
        return QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
            .arg(fill.name())
            .arg(buttonSide_ / 2);
    };
    add_->setStyleSheet(round(primary));
    add_->setIcon(AppIcons::icon(AppIcons::Name::addAPhoto, Qt::white, buttonSide_ / 2));
    remove_->setStyleSheet(round(MaterialColors::red));
    remove_->setIcon(AppIcons::icon(AppIcons::Name::imageNotSupported, Qt::white, buttonSide_ / 2));
}
