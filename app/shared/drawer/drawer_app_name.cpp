/*
 * Draws the app's name at a height and opacity that both follow one factor, 1 when unfolded and
 * collapsedFactor when folded. setExpanded moves the factor, at once or through the animation;
 * setFactor then has the layout ask sizeHint for the new height and repaints. Name, font and
 * colour are looked up at each use rather than stored.
 */
#include "shared/drawer/drawer_app_name.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "extensions/my_string.h"
#include "shared/drawer/drawer_metrics.h"
#include "widgets/theme_service.h"

namespace {
constexpr int kAppNameFoldMs = 700;
constexpr int kAppNamePaddingX = 16;
constexpr int kAppNamePaddingY = 8;
}  // namespace

DrawerAppName::DrawerAppName(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrawerAppName"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fold_.setDuration(kAppNameFoldMs);
    fold_.setEasingCurve(QEasingCurve::OutBounce);
    connect(&fold_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFactor(value.toReal()); });
}

QString DrawerAppName::text() const {
    return MyString::tr(QStringLiteral("logo"));
}

void DrawerAppName::setExpanded(bool expanded, bool animate) {
    // A repeated animated request would restart a running fold. An immediate one still goes
    // through, so it can cut short a fold towards the same end.
    if (animate && expanded == expanded_) return;
    expanded_ = expanded;
    const qreal target = expanded ? 1.0 : DrawerMetrics::collapsedFactor;
    fold_.stop();
    if (!animate) {
        setFactor(target);
        return;
    }
    // Starting from the current factor lets a change of direction halfway go on without a jump.
    fold_.setStartValue(factor_);
    fold_.setEndValue(target);
    fold_.start();
}

qreal DrawerAppName::opacity() const {
    // Stretches the range from collapsedFactor to 1 over 0 to 1: with a collapsedFactor of 0.4,
    // say, a factor of 0.7 gives half opacity.
    const qreal shown = (factor_ - DrawerMetrics::collapsedFactor) / (1 - DrawerMetrics::collapsedFactor);
    return std::clamp(shown, 0.0, 1.0);
}

void DrawerAppName::setFactor(qreal factor) {
    factor_ = factor;
    updateGeometry();
    update();
}

QFont DrawerAppName::nameFont() const {
    QFont font = ThemeService::baseTheme().textStyle(TextStyleRole::headlineMedium).font;
    font.setWeight(QFont::Bold);
    return font;
}

QSize DrawerAppName::sizeHint() const {
    const QFontMetrics metrics(nameFont());
    // The full height is one line of text with 8 pixels above and below; the factor folds this
    // height and leaves the width alone.
    const int full = metrics.height() + 2 * kAppNamePaddingY;
    // The bounce overshoots nothing: OutBounce stays within its ends.
    return {metrics.horizontalAdvance(text()) + 2 * kAppNamePaddingX, qRound(full * factor_)};
}

void DrawerAppName::paintEvent(QPaintEvent*) {
    const qreal shown = opacity();
    if (shown <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(shown);
    painter.setFont(nameFont());
    painter.setPen(ThemeService::baseTheme().colors.primary);
    painter.setLayoutDirection(layoutDirection());
    // Folding keeps the middle of the name in view, as a centred box shrinks.
    const QRect text = rect().adjusted(kAppNamePaddingX, 0, -kAppNamePaddingX, 0);
    painter.drawText(text, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
                     this->text());
}

void DrawerAppName::changeEvent(QEvent* event) {
    // The name is translated, so another language can change the width to ask for.
    if (event->type() == QEvent::LanguageChange) updateGeometry();
    QWidget::changeEvent(event);
}
