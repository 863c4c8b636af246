/*
 * Paints requests in two forms: cell by cell for a table, and as one composed row for a narrow
 * list. Both delegates take the request from the model by row number and measure everything from
 * the style option's rectangle, mirroring by its direction. Nothing is stored between calls, so
 * the tooltip code works out the geometry again through the same helpers as painting, smsBox for
 * the table and partsOf for the list. A change in layout therefore belongs in those helpers, or
 * hover areas drift away from what is drawn.
 */
#include "pages/statistics/widgets/recent_activity_delegates.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "extensions/my_date_time.h"
#include "pages/statistics/widgets/activity_badge.h"
#include "pages/statistics/widgets/recent_activity_model.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "shared/emoji_icon_data.h"
#include "shared/sms_stack.h"
#include "utils/app_fonts.h"

namespace {

// Called before any content so the 5% tint lies beneath it. fillRect leaves the painter's pen and
// brush as they were.
void paintHover(QPainter* painter, const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_MouseOver)) return;
    painter->fillRect(option.rect, StatisticsStyle::withOpacity(StatisticsStyle::colors().primary, 0.05));
}

// Returns the square of the first badge only; the rest of the stack extends from it towards the
// end side. With size 30 and, say, a step of 10, three reminders span 50 px: left to right the
// square is the first 30 px, right to left the last 30. With no reminders or one, the span is just
// the size.
QRect smsBox(const QRect& cell, int size, Qt::LayoutDirection direction, qsizetype reminders) {
    // The whole stack, its overflow included, stands centred in the cell.
    const int span = size + int(std::max<qsizetype>(0, reminders - 1)) * SmsStack::kStep;
    QRect stack(0, 0, span, size);
    stack.moveCenter(cell.center());
    // QRect::right() is the last pixel inside, hence the + 1: a stack over 0 to 49 gives a square
    // starting at 49 - 30 + 1 = 20.
    return direction == Qt::LeftToRight
               ? QRect(stack.topLeft(), QSize(size, size))
               : QRect(QPoint(stack.right() - size + 1, stack.top()), QSize(size, size));
}

}  // namespace

// The model is not owned and must outlive the delegate. Index rows are used directly on it, so the
// view has to show this model without a proxy that sorts or filters rows.
ActivityCellDelegate::ActivityCellDelegate(const RecentActivityModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// Only the width depends on the content; a fixed height keeps room for the date with a badge under
// it.
QSize ActivityCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

void ActivityCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const ThemeColors colors = StatisticsStyle::colors();
    const ProductRequest& request = model_->request(index.row());
    // helpEvent insets the cell by the same 8 px; the two must change together.
    const QRect cell = option.rect.adjusted(8, 0, -8, 0);
    const Qt::LayoutDirection direction = option.direction;
    const Qt::Alignment leading =
        Qt::AlignVCenter | (direction == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight);
    // Every case must leave the switch by break, so that the restore at the end is reached and no
    // font or pen leaks into the next cell.
    painter->save();
    paintHover(painter, option);
    painter->setPen(colors.onSurface);
    switch (RecentActivityModel::Column(index.column())) {
        case RecentActivityModel::orderId:
        case RecentActivityModel::customer:
        case RecentActivityModel::amount: {
            const bool bold = index.column() == RecentActivityModel::orderId;
            // Set before the text is elided, because painter->fontMetrics() measures the font
            // currently set.
            painter->setFont(StatisticsStyle::font(14, bold ? QFont::Bold : QFont::Normal));
            const QString text = index.data().toString();
            // Codes read left to right in every language ("#C235B378").
            const int flags = bold ? int(Qt::TextForceLeftToRight) : 0;
            painter->drawText(cell, int(leading) | flags,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
            break;
        }
        case RecentActivityModel::status:
            ActivityBadge::status(request.status).paint(*painter, cell, direction);
            break;
        case RecentActivityModel::sms:
            SmsStack::paint(*painter, smsBox(cell, kSmsSize, direction, request.sms.sms.size()), request.sms,
                            direction, colors.surface, colors.background);
            break;
        case RecentActivityModel::date: {
            const std::optional<ExpirationStatus> level = ActivityBadge::expiryLevel(request);
            const QFont dateFont = StatisticsStyle::font(13);
            const int lineHeight = QFontMetrics(dateFont).height() + 4;
            QRect line = cell;
            // With an expiry badge the date moves to the upper half. In a 64 px cell at y 0 the
            // centre is 31; a line height of 20 puts the date at 11 to 30 and the badge from 33
            // down. Without one the date uses the whole cell.
            if (level) line = QRect(cell.left(), cell.center().y() - lineHeight, cell.width(), lineHeight);
            const QString date = MyDateTime::formatDate(request.createdAt);
            const int signSide = 14;
            const int signWidth = signSide + 4;
            const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(date);
            // Sign and date are centred as one group. An 80 px date makes it 18 + 80 = 98 px wide;
            // the sign's slot is what remains after cutting the date's 80 px from the right, or
            // from the left in right-to-left cells.
            QRect both(0, 0, signWidth + dateWidth, line.height());
            both.moveCenter(line.center());
            const bool lor = direction == Qt::LeftToRight;
            const QRect signSlot =
                lor ? both.adjusted(0, 0, -dateWidth, 0) : both.adjusted(dateWidth, 0, 0, 0);
            QRect signBox(0, 0, signSide, signSide);
            signBox.moveCenter(signSlot.center());
            // Asks for the pixmap at the device's pixel ratio, so the sign stays sharp on scaled
            // screens.
            painter->drawPixmap(signBox, EmojiIconData::pixmap(QStringLiteral("✍️"), signSide,
                                                               painter->device()->devicePixelRatioF()));
            painter->setFont(dateFont);
            painter->setPen(colors.secondaryText);
            painter->drawText(lor ? both.adjusted(signWidth, 0, 0, 0) : both.adjusted(0, 0, -signWidth, 0),
                              Qt::AlignCenter, date);
            if (level) {
                const QRect under(cell.left(), cell.center().y() + 2, cell.width(), lineHeight + 2);
                ActivityBadge::expiration(request, 11).paint(*painter, under, direction);
            }
            break;
        }
        // Not a real column; listed so the switch covers the whole enum without a default.
        case RecentActivityModel::columnCount_:
            break;
    }
    painter->restore();
}

// Other columns keep the standard tooltip. In the reminder column, pointing at a reminder shows
// when it was sent, and pointing beside it hides any tooltip still open. Returning true tells the
// view that the event was handled.
bool ActivityCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (index.column() != RecentActivityModel::sms)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const ProductRequest& request = model_->request(index.row());
    const QRect cell = option.rect.adjusted(8, 0, -8, 0);
    const auto sent =
        SmsStack::sentAt(request.sms, smsBox(cell, kSmsSize, option.direction, request.sms.sms.size()),
                         option.direction, event->pos());
    if (sent)
        QToolTip::showText(event->globalPos(), MyDateTime::formatDate(*sent), view);
    else
        QToolTip::hideText();
    return true;
}

// The same conditions on the model apply as for the cell delegate: it is not owned, and rows are
// looked up in it directly.
ActivityRowDelegate::ActivityRowDelegate(const RecentActivityModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

// Example: an option rectangle 408 px wide at x 0 gives a row over 4 to 403. The sign covers 4 to
// 47 and the text starts at 60. With an end column of 90 px, endLeft is 403 - 90 + 1 = 314,
// leaving 314 - 12 - 60 = 242 px for the name.
ActivityRowDelegate::Parts ActivityRowDelegate::partsOf(const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const {
    const ProductRequest& request = model_->request(index.row());
    const QRect row = option.rect.adjusted(4, 0, -4, 0);
    const bool lor = option.direction == Qt::LeftToRight;
    // Laid out left to right, then mirrored for right-to-left rows.
    const auto place = [&](QRect box) {
        // Reflects the box within the row and keeps its width: a sign at 4 to 47 in a row over 4
        // to 403 moves to 360 to 403.
        if (!lor) box.moveLeft(row.left() + row.right() - box.right());
        return box;
    };
    Parts parts;
    const int middle = row.center().y();
    parts.sign = place(QRect(row.left(), middle - 22, 44, 44));

    const QFont amountFont = StatisticsStyle::font(14, QFont::Bold);
    // paint picks the badge by the same rule and text size. If they differed, the box measured
    // here would not fit the badge drawn.
    const ActivityBadge badge = ActivityBadge::expiryLevel(request)
                                    ? ActivityBadge::expiration(request, 11)
                                    : ActivityBadge::status(request.status, 11);
    // The end column is as wide as the wider of amount and badge, but at most half the row less 30
    // px, so a long amount cannot push out the name: 170 px in a 400 px row.
    const int endWidth =
        std::min(row.width() / 2 - 30,
                 std::max(QFontMetrics(amountFont).horizontalAdvance(model_->amountText(index.row())),
                          badge.sizeHint().width()));
    const int endLeft = row.right() - endWidth + 1;
    parts.amount = place(QRect(endLeft, middle - 24, endWidth, 22));
    parts.badge = place(QRect(endLeft, middle + 2, endWidth, badge.sizeHint().height()));

    const int textLeft = row.left() + 44 + 12;
    // In a very narrow row the difference turns negative; the clamp gives an empty text box
    // instead of an inverted one.
    const int textWidth = std::max(0, endLeft - 12 - textLeft);
    parts.name = place(QRect(textLeft, middle - 24, textWidth, 22));
    // Measured in the font paint uses for the code, with 2 px to spare, so the reminders follow
    // right after the text. A code too long for the column is cut to its width and elided.
    const int codeWidth = std::min(
        textWidth, QFontMetrics(StatisticsStyle::font(12)).horizontalAdvance(request.displayCode()) + 2);
    parts.code = place(QRect(textLeft, middle + 2, codeWidth, SmsStack::kDefaultSize));
    parts.sms =
        place(QRect(textLeft + codeWidth + 8, middle + 2, SmsStack::kDefaultSize, SmsStack::kDefaultSize));
    return parts;
}

void ActivityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const ThemeColors colors = StatisticsStyle::colors();
    const ProductRequest& request = model_->request(index.row());
    const Parts parts = partsOf(option, index);
    const bool lor = option.direction == Qt::LeftToRight;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintHover(painter, option);

    const QColor statusColor = StatisticsStyle::statusColor(request.status);
    // Without a pen the tinted square has no outline. Text needs one, so it is set again right
    // after the sign.
    painter->setPen(Qt::NoPen);
    painter->setBrush(StatisticsStyle::withOpacity(statusColor, 0.12));
    painter->drawRoundedRect(parts.sign, 12, 12);
    QRect signBox(0, 0, 22, 22);
    signBox.moveCenter(parts.sign.center());
    painter->drawPixmap(
        signBox, EmojiIconData::pixmap(request.status.icon(), 22, painter->device()->devicePixelRatioF()));
    painter->setPen(colors.onSurface);

    const Qt::Alignment leading = Qt::AlignVCenter | (lor ? Qt::AlignLeft : Qt::AlignRight);
    const Qt::Alignment trailing = Qt::AlignVCenter | (lor ? Qt::AlignRight : Qt::AlignLeft);
    painter->setFont(StatisticsStyle::font(14, QFont::Bold));
    painter->drawText(
        parts.name, leading,
        painter->fontMetrics().elidedText(request.displayName, Qt::ElideRight, parts.name.width()));
    painter->setFont(StatisticsStyle::font(12));
    painter->setPen(colors.secondaryText);
    painter->drawText(
        parts.code, int(leading) | Qt::TextForceLeftToRight,
        painter->fontMetrics().elidedText(request.displayCode(), Qt::ElideRight, parts.code.width()));
    SmsStack::paint(*painter, parts.sms, request.sms, option.direction, colors.surface, colors.background);

    painter->setPen(colors.onSurface);
    painter->setFont(StatisticsStyle::font(14, QFont::Bold));
    painter->drawText(parts.amount, trailing,
                      painter->fontMetrics().elidedText(model_->amountText(index.row()), Qt::ElideRight,
                                                        parts.amount.width()));
    const ActivityBadge badge = ActivityBadge::expiryLevel(request)
                                    ? ActivityBadge::expiration(request, 11)
                                    : ActivityBadge::status(request.status, 11);
    // The badge keeps to the end edge of its box.
    QRect badgeBox(QPoint(), badge.sizeHint().boundedTo(parts.badge.size()));
    badgeBox.moveTop(parts.badge.top());
    if (lor)
        badgeBox.moveRight(parts.badge.right());
    else
        badgeBox.moveLeft(parts.badge.left());
    badge.paint(*painter, badgeBox, option.direction);

    // The last row gets no divider. The line spans the full option rectangle, not the inset row.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->setPen(QPen(colors.border, 1));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    painter->restore();
}

// The status badge answers with the creation date, which the row itself does not show. An expiry
// badge has no tooltip of its own, so the pointer falls through to the reminder check and then to
// hiding. The area tested is the whole badge box, which can be wider than the badge drawn.
bool ActivityRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    const ProductRequest& request = model_->request(index.row());
    const Parts parts = partsOf(option, index);
    if (parts.badge.contains(event->pos()) && !ActivityBadge::expiryLevel(request)) {
        QToolTip::showText(event->globalPos(), MyDateTime::formatDate(request.createdAt), view);
        return true;
    }
    if (const auto sent = SmsStack::sentAt(request.sms, parts.sms, option.direction, event->pos())) {
        QToolTip::showText(event->globalPos(), MyDateTime::formatDate(*sent), view);
        return true;
    }
    QToolTip::hideText();
    return true;
}
