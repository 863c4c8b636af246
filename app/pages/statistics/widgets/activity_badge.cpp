/*
 * Builds small pills for a request's status or expiry date and paints them with a painter the
 * caller supplies. The two factories fill in sign, text, colour and outline; sizeHint and paint
 * then derive the same measures from those fields, so a box of the hinted size shows the whole
 * text.
 */
#include "pages/statistics/widgets/activity_badge.h"

#include <QFontMetrics>
#include <QPainter>

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "shared/emoji_icon_data.h"
#include "utils/app_fonts.h"

namespace {

constexpr int kBadgePadX = 8;
constexpr int kBadgeGap = 4;

QFont badgeTextFont(int size) {
    return StatisticsStyle::font(size, QFont::DemiBold);
}

}  // namespace

ActivityBadge ActivityBadge::status(RequestStatus status, int textSize) {
    return {status.icon(), MyString::tr(status.name()), StatisticsStyle::statusColor(status), false,
            textSize};
}

// Nothing is returned for a stable request. The expiration factory makes no such check and builds
// a badge for any level.
std::optional<ExpirationStatus> ActivityBadge::expiryLevel(const ProductRequest& request) {
    const ExpirationStatus level = ExpirationStatus::status(request.expirationDate);
    if (level == ExpirationStatus::stable) return std::nullopt;
    return level;
}

ActivityBadge ActivityBadge::expiration(const ProductRequest& request, int textSize) {
    const ExpirationStatus level = ExpirationStatus::status(request.expirationDate);
    return {QStringLiteral("☠️"), MyDateTime::formatDate(request.expirationDate), level.color(), true,
            textSize};
}

int ActivityBadge::signSide() const {
    return textSize + 2;
}

QSize ActivityBadge::sizeHint() const {
    // Measured in the same font that paint uses. At text size 12 the sign takes 14 px, so the
    // width is 8 + 14 + 4 + text + 2 + 8, or 36 px plus the text.
    const QFontMetrics words(badgeTextFont(textSize));
    // A little slack: eliding measures a shade wider than the advance.
    const int width = kBadgePadX + signSide() + kBadgeGap + words.horizontalAdvance(text) + 2 + kBadgePadX;
    return {width, std::max(words.height(), signSide()) + 6};
}

void ActivityBadge::paint(QPainter& painter, const QRect& box, Qt::LayoutDirection direction) const {
    // The pill never outgrows its box; in a narrow one it shrinks and the text below is elided.
    QRect pill(QPoint(), sizeHint().boundedTo(box.size()));
    pill.moveCenter(box.center());
    // The painter belongs to the caller, so its pen, brush, font and hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(StatisticsStyle::withOpacity(color, 0.12));
    painter.setPen(outlined ? QPen(StatisticsStyle::withOpacity(color, 0.6), 1) : Qt::NoPen);
    const qreal radius = pill.height() / 2.0;
    painter.drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const int signWidth = signSide();
    const bool lor = direction == Qt::LeftToRight;
    const QRect inner = pill.adjusted(kBadgePadX, 0, -kBadgePadX, 0);
    // The right edge of a QRect is its last pixel, hence the + 1 that keeps the sign flush with
    // the padding.
    const QRect signBox(lor ? inner.left() : inner.right() - signWidth + 1,
                        inner.center().y() - signWidth / 2, signWidth, signWidth);
    painter.drawPixmap(signBox,
                       EmojiIconData::pixmap(sign, signWidth, painter.device()->devicePixelRatioF()));
    QRect textBox = lor ? inner.adjusted(signWidth + kBadgeGap, 0, 0, 0)
                        : inner.adjusted(0, 0, -(signWidth + kBadgeGap), 0);
    painter.setFont(badgeTextFont(textSize));
    painter.setPen(color);
    painter.drawText(textBox, Qt::AlignVCenter | (lor ? Qt::AlignLeft : Qt::AlignRight),
                     QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, textBox.width()));
    painter.restore();
}
