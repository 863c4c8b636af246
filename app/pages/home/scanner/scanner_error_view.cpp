/*
 * Builds the panel for a camera that failed to start: a drawn badge, a title, a reason and a
 * button whose click is passed on as retryRequested. The reason is kept apart from its label, so
 * translate can set the texts again at any time from it and the current language. Colours work
 * likewise: paintIcons makes the badge and the button's icon from the theme, in the constructor
 * and again on a palette change.
 */
#include "pages/home/scanner/scanner_error_view.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kErrorCircle = 96;
constexpr int kErrorGlyph = 52;

QPixmap scannerErrorBadge(const QColor& tint, qreal ratio) {
    // At a ratio of 2 the pixmap holds 192 by 192 pixels, while the painter goes on working in
    // units of 96 because the ratio is set before it opens.
    QPixmap badge(QSize(kErrorCircle, kErrorCircle) * ratio);
    badge.setDevicePixelRatio(ratio);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle takes the tint at 18 percent opacity; the glyph on top is drawn with the tint as
    // given.
    QColor ring = tint;
    ring.setAlphaF(0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(QRectF(0, 0, kErrorCircle, kErrorCircle));
    // (96 - 52) / 2 leaves 22 units on each side of the glyph.
    const int inset = (kErrorCircle - kErrorGlyph) / 2;
    painter.drawPixmap(inset, inset,
                       AppIcons::pixmap(AppIcons::Name::errorOutline, tint, kErrorGlyph, ratio));
    return badge;
}

}  // namespace

ScannerErrorView::ScannerErrorView(QWidget* parent)
    : QWidget(parent),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      detail_(new QLabel(this)),
      retry_(new IconTextButton(this)) {
    setObjectName(QStringLiteral("scannerErrorView"));
    icon_->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {title_, detail_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // The camera's reason is shown as it comes, never as markup.
        label->setTextFormat(Qt::PlainText);
    }
    title_->setObjectName(QStringLiteral("scannerErrorTitle"));
    title_->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
    detail_->setObjectName(QStringLiteral("scannerErrorDetail"));
    detail_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 170); font-size: 15px;"));
    retry_->setObjectName(QStringLiteral("scannerRetry"));
    retry_->setCursor(Qt::PointingHandCursor);
    connect(retry_, &IconTextButton::clicked, this, &ScannerErrorView::retryRequested);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(12);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(title_);
    column->addWidget(detail_);
    column->addSpacing(12);
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    translate();
    paintIcons();
}

void ScannerErrorView::setDetail(const QString& detail) {
    detailText_ = detail;
    translate();
}

void ScannerErrorView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) paintIcons();
}

void ScannerErrorView::translate() {
    title_->setText(MyString::tr(QStringLiteral("Could not start the camera")));
    // A reason from the camera stays in its own words; only the fallback for an empty one is
    // translated.
    detail_->setText(detailText_.isEmpty() ? MyString::tr(QStringLiteral("An unknown error occurred"))
                                           : detailText_);
    retry_->setText(MyString::tr(QStringLiteral("Retry")));
}

void ScannerErrorView::paintIcons() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    icon_->setPixmap(scannerErrorBadge(colors.error, devicePixelRatioF()));
    retry_->setIcon(AppIcons::icon(AppIcons::Name::refresh, colors.onPrimary, 20));
}
