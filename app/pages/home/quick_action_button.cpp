#include "pages/home/quick_action_button.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "extensions/my_string.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "shared/emoji_icon_data.h"

namespace {
constexpr int kQuickActionPadding = 8;
constexpr int kQuickActionGap = 6;
}  // namespace

QuickActionButton::QuickActionButton(const QString& labelKey, Icon icon, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), labelKey_(labelKey), icon_(std::move(icon)), color_(color) {
    setObjectName(QStringLiteral("quickAction"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAccessibleName(MyString::tr(labelKey_));
}

void QuickActionButton::setCardColor(const QColor& color) {
    if (cardColor_ == color) return;
    cardColor_ = color;
    update();
}

QFont QuickActionButton::labelFont() const {
    return StatisticsStyle::font(13, QFont::DemiBold);
}

int QuickActionButton::squareSide() const {
    // The square and the label share the height left inside the padding.
    const int free =
        height() - 2 * kQuickActionPadding - kQuickActionGap - QFontMetrics(labelFont()).height();
    return std::clamp(free, 20, 48);
}

QString QuickActionButton::shownLabel() const {
    return QFontMetrics(labelFont())
        .elidedText(MyString::tr(labelKey_), Qt::ElideRight, width() - 2 * kQuickActionPadding);
}

void QuickActionButton::paintEvent(QPaintEvent* /*event*/) {
    const ThemeColors colors = StatisticsStyle::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(StatisticsStyle::withOpacity(colors.border, 0.5), 1));
    painter.setBrush(cardColor_.isValid() ? cardColor_ : colors.surface);
    painter.drawRoundedRect(card, 16, 16);
    if (hovered_ || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(StatisticsStyle::withOpacity(color_, isDown() ? 0.12 : 0.06));
        painter.drawRoundedRect(card, 16, 16);
    }
    if (hasFocus()) {
        painter.setPen(QPen(color_, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), 15, 15);
    }

    const int side = squareSide();
    const QFontMetrics metrics(labelFont());
    const int content = side + kQuickActionGap + metrics.height();
    QRectF square(0, 0, side, side);
    square.moveCenter(QPointF(width() / 2.0, (height() - content) / 2.0 + side / 2.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(StatisticsStyle::withOpacity(color_, 0.15));
    painter.drawRoundedRect(square, side / 4.0, side / 4.0);

    const qreal ratio = devicePixelRatioF();
    const int iconSide = int(side * 0.55);
    const QPixmap icon = icon_.glyph ? AppIcons::pixmap(*icon_.glyph, color_, iconSide, ratio)
                                     : EmojiIconData::pixmap(icon_.emoji, iconSide, ratio);
    QRectF iconBox(QPointF(), QSizeF(icon.size()) / icon.devicePixelRatio());
    iconBox.moveCenter(square.center());
    painter.drawPixmap(iconBox.topLeft(), icon);

    painter.setFont(labelFont());
    painter.setPen(colors.onSurface);
    const QRectF label(kQuickActionPadding, square.bottom() + kQuickActionGap,
                       width() - 2 * kQuickActionPadding, metrics.height());
    painter.drawText(label, Qt::AlignCenter, shownLabel());
}

void QuickActionButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void QuickActionButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void QuickActionButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(MyString::tr(labelKey_));
        update();
    }
}
