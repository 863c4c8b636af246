/*
 * Paints one tab as its page's glyph and, while selected, the page's title below it. Everything
 * drawn follows from two values: the selected flag, which switches colour and layout at once, and
 * the selection progress, which the animation moves from 0 to 1 to grow the glyph and fade the
 * title in. Only the way in is animated; deselecting drops straight to 0. Clicks are left to the
 * button base class, whose signal the bar listens to.
 */
#include "shared/home/home_tab.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

#include "shared/home/page_glyph.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kHomeTabTitlePixels = 10;
constexpr int kHomeTabPadding = 6;

}  // namespace

HomeTab::HomeTab(PageName page, QWidget* parent) : QAbstractButton(parent), page_(page) {
    setObjectName(QStringLiteral("homeTab_") + page.name());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    animation_.setDuration(kSelectDurationMs);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        selection_ = value.toDouble();
        update();
    });
    translate();
}

void HomeTab::setSelected(bool selected) {
    // The bar calls this for each of its tabs whenever the selection is set, so an unchanged state
    // must return here or the fade would start over.
    if (selected == selected_) return;
    selected_ = selected;
    // Stopped before selection_ is reset: a tick still to come would otherwise lift a deselected
    // tab's progress above 0 again.
    animation_.stop();
    if (selected) {
        animation_.start();
    } else {
        selection_ = 0.0;
        update();
    }
}

QFont HomeTab::titleFont() const {
    QFont font = this->font();
    font.setPixelSize(kHomeTabTitlePixels);
    font.setWeight(QFont::Bold);
    return font;
}

QSize HomeTab::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    // Height is reserved for the fully grown icon, 24 * 1.2 rounded to 29, plus the title and 12
    // of padding, so selecting a tab never changes its hint.
    return {kIconSize * 2 + 2 * kHomeTabPadding,
            qRound(kIconSize * kSelectedScale) + metrics.height() + 2 * kHomeTabPadding};
}

QSize HomeTab::minimumSizeHint() const {
    return {kIconSize + 2 * kHomeTabPadding, sizeHint().height()};
}

// The widget stores both strings, so they are set again on a language change; the painted title is
// looked up at each paint instead.
void HomeTab::translate() {
    setAccessibleName(page_.trName());
    setToolTip(page_.trName());
}

void HomeTab::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) update();
}

void HomeTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    // Halfway through the animation, at 0.5, this is 24 * 1.1 = 26.4; at the end it is 28.8.
    const double iconSize = kIconSize * (1.0 + (kSelectedScale - 1.0) * selection_);
    // Icon and title stand together in the middle; the title's room is kept
    // while it fades so the icon does not jump.
    const double titleHeight = selected_ ? metrics.height() : 0.0;
    const double top = (height() - iconSize - titleHeight) / 2.0;
    paintPageGlyph(painter, page_, QRectF(0, top, width(), iconSize),
                   selected_ ? colors.primary : colors.hint, iconSize);
    if (keyboardFocus()) {
        painter.setPen(QPen(colors.primary, 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
    if (!selected_) return;
    QColor titleColor = colors.primary;
    titleColor.setAlphaF(selection_);
    painter.setFont(font);
    painter.setPen(titleColor);
    const QRectF titleBox(2, top + iconSize, width() - 4, metrics.height());
    painter.drawText(titleBox, Qt::AlignCenter,
                     metrics.elidedText(page_.trName(), Qt::ElideRight, titleBox.width()));
}

void HomeTab::focusInEvent(QFocusEvent* event) {
    // Another reason, such as the default one of a plain setFocus() call, leaves the ring hidden.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}
