#include "pages/settings/language_sheet.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "services/theme_service.h"

namespace {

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
    layout->setContentsMargins(kBorder, kBorder, kBorder, 0);
    layout->addWidget(page_);
}

QSize LanguageSheet::sizeHint() const {
    return page_->sizeHint() + QSize(2 * kBorder, kBorder);
}

void LanguageSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setMask(QRegion(sheetTopRounded(rect(), kRadius).toFillPolygon().toPolygon()));
    // The page inside follows the same curve, inset by the border.
    const QRectF inner(0, 0, width() - 2 * kBorder, height() - kBorder);
    page_->setMask(QRegion(sheetTopRounded(inner, kRadius - kBorder).toFillPolygon().toPolygon()));
}

void LanguageSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeService::baseTheme().colors.border);
    painter.drawPath(sheetTopRounded(rect(), kRadius));
}
