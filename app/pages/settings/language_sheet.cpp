/*
 * Frames a page with rounded top corners, a thin border and a close button lying over it. The
 * border is not drawn as a line: paintEvent() fills the whole shape with the border colour and the
 * page covers all but its edge. Each resize cuts the masks of sheet and page anew and puts the
 * button back in its corner.
 */
#include "pages/settings/language_sheet.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "routing/leave_page.h"
#include "shared/back_button.h"
#include "shared/bar_icon_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kCloseSize = 44;
constexpr int kCloseIconSize = 24;
constexpr int kCloseInset = 8;

// Runs clockwise from the bottom left, with both bottom corners left square. With radius 16 and an
// area at the origin, the left edge stops at (0, 16) and the first arc ends at (16, 0). A negative
// sweep is clockwise in Qt.
QPainterPath sheetTopRounded(const QRectF& area, qreal radius) {
    QPainterPath path;
    path.moveTo(area.bottomLeft());
    path.lineTo(area.left(), area.top() + radius);
    path.arcTo(QRectF(area.left(), area.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(area.right() - radius, area.top());
    path.arcTo(QRectF(area.right() - 2 * radius, area.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(area.bottomRight());
    path.closeSubpath();
    return path;
}

}  // namespace

LanguageSheet::LanguageSheet(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("languageSheet"));
    auto* layout = new QVBoxLayout(this);
    // No margin at the bottom, so the border runs along the left, top and right only.
    layout->setContentsMargins(kBorder, kBorder, kBorder, 0);
    layout->addWidget(page_);
    // The sheet closes from its own corner, in place of the page's arrow.
    for (BackButton* arrow : page_->findChildren<BackButton*>()) arrow->hide();
    close_ = new BarIconButton(kCloseSize, kCloseIconSize, this);
    close_->setObjectName(QStringLiteral("languageSheetClose"));
    connect(close_, &QToolButton::clicked, this, [this] { leavePage(this); });
    paintClose();
}

void LanguageSheet::paintClose() {
    close_->setIcon(
        AppIcons::icon(AppIcons::Name::close, ThemeService::baseTheme().colors.onSurface, kCloseIconSize));
    const QString text = MyString::tr(QStringLiteral("Close"));
    close_->setToolTip(text);
    close_->setAccessibleName(text);
}

void LanguageSheet::placeClose() {
    // Over the page, in the corner where the line ends.
    const int x = layoutDirection() == Qt::RightToLeft ? kCloseInset : width() - kCloseInset - kCloseSize;
    // In a left-to-right sheet 484 wide this gives x = 484 - 8 - 44 = 432.
    close_->move(x, kCloseInset);
    // The button and the page are siblings that overlap, so the button has to be on top to be seen
    // and clicked.
    close_->raise();
}

void LanguageSheet::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) placeClose();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) paintClose();
}

QSize LanguageSheet::sizeHint() const {
    // Adds the border on both sides but only once in height: a page asking for 480 by 400 gives
    // 484 by 402.
    return page_->sizeHint() + QSize(2 * kBorder, kBorder);
}

void LanguageSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setMask(QRegion(sheetTopRounded(rect(), kRadius).toFillPolygon().toPolygon()));
    // The page inside follows the same curve, inset by the border.
    const QRectF inner(0, 0, width() - 2 * kBorder, height() - kBorder);
    // A mask uses the page's own coordinates, so the shape starts at 0, 0. The radius is 16 - 2 =
    // 14, which keeps the border equally wide around the curve.
    page_->setMask(QRegion(sheetTopRounded(inner, kRadius - kBorder).toFillPolygon().toPolygon()));
    placeClose();
}

void LanguageSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeService::baseTheme().colors.border);
    painter.drawPath(sheetTopRounded(rect(), kRadius));
}
