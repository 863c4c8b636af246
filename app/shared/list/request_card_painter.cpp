/*
 * Paints a request as a card with the product and total above a dividing line, and the client and
 * three rows of dates below it. Each paint first asks the shared records for the card, or builds
 * it from the request itself when there are none, and then draws from that card's request. One
 * layout function gives the unmirrored rectangles both to the painting and to the lookup of the
 * expiry chip, so the two agree. A product or client whose read is running is drawn as a moving
 * shimmer in place of its picture and texts. The shimmer takes its position from the clock, so it
 * moves when the card is painted again.
 */
#include "shared/list/request_card_painter.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainterPath>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "extensions/price_formater.h"
#include "mixin/my_build_context.h"
#include "models/request_total.h"
#include "shared/list/row_card.h"
#include "shared/sms_stack.h"
#include "utils/app_fonts.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kRequestCardPad = 16;
constexpr int kRequestCardTop = 10;
constexpr int kRequestCardBottom = 8;
constexpr int kRequestCardCircle = 36;
constexpr int kRequestCardGap = 12;
constexpr int kRequestCardEmojiPixels = 22;
constexpr int kRequestCardSmallPixels = 10;
constexpr int kRequestCardLabelPixels = 11;
constexpr int kRequestCardEmojiLabelPixels = 13;
constexpr int kRequestCardChipRadius = 8;
constexpr int kRequestCardShimmerMs = 1200;
const QString kRequestCardHandshake = QStringLiteral("🤝");
const QString kRequestCardPackage = QStringLiteral("📦");
const QString kRequestCardSkull = QStringLiteral("☠️");
const QString kRequestCardPen = QStringLiteral("✍️");

// Sizes are in pixels and do not follow state.font, so the card's fixed measures hold whatever
// font the view has.
QFont requestCardFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setFamilies(AppFonts::familiesOf(AppFonts::bodyFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont requestCardCodeFont() {
    QFont font = ThemeService::baseTheme().textStyle(TextStyleRole::titleSmall).font;
    font.setWeight(QFont::Bold);
    return font;
}

// Shared by the measuring in requestCardChipIn and the drawing in paint; different fonts there
// would leave the chip too narrow or too wide for its date.
QFont requestCardChipFont() {
    return requestCardFont(kRequestCardLabelPixels, QFont::Medium);
}

// The card's parts, left to right inside rect; mirrored when painted.
struct RequestCardLayout {
    QRect card;
    QRect code;
    QRect upperLeft;  // the product row
    QRect upperRight;
    int dividerY = 0;
    QRect client;
    QRect rule;
    QRect dates;
    int dateRowHeight = 0;
};

// All positions follow from rect and the height of the code font. For a rect 400 wide at 0, inner
// is 368, the right column takes 147 and the left one 368 - 147 - 8 = 213. With a code 20 high the
// product row starts at 10 + 20 + 2 = 32, the divider lies at 72 and the lower half starts at 79.
RequestCardLayout requestCardLayout(const QRect& rect) {
    RequestCardLayout layout;
    layout.card = QRect(rect.left(), rect.top(), rect.width(), RequestCardPainter::kCardHeight);
    const int left = rect.left() + kRequestCardPad;
    const int inner = std::max(0, rect.width() - 2 * kRequestCardPad);
    const int top = rect.top() + kRequestCardTop;
    const int codeHeight = QFontMetrics(requestCardCodeFont()).height();
    const int rightWidth = inner * 2 / 5;
    const int leftWidth = std::max(0, inner - rightWidth - 8);
    layout.code = QRect(left, top, leftWidth, codeHeight);
    layout.upperLeft = QRect(left, top + codeHeight + 2, leftWidth, kRequestCardCircle);
    layout.upperRight =
        QRect(left + inner - rightWidth, top, rightWidth, codeHeight + 2 + kRequestCardCircle);
    layout.dividerY = layout.upperLeft.bottom() + 1 + 4;
    const int lowerTop = layout.dividerY + 1 + 6;
    const int lowerHeight = std::max(0, layout.card.bottom() + 1 - kRequestCardBottom - lowerTop);
    // The 17 is the rule of 1 with 8 on each side. With inner 368, free is 351: the client gets
    // 175, the rule stands at 199, and the dates start at 208 with the remaining 176, ending at
    // 384, the right padding edge.
    const int free = std::max(0, inner - 17);
    const int clientWidth = free / 2;
    layout.client =
        QRect(left, lowerTop + (lowerHeight - kRequestCardCircle) / 2, clientWidth, kRequestCardCircle);
    const int ruleHeight = std::min(40, lowerHeight);
    layout.rule = QRect(left + clientWidth + 8, lowerTop + (lowerHeight - ruleHeight) / 2, 1, ruleHeight);
    layout.dates = QRect(left + clientWidth + 17, lowerTop, free - clientWidth, lowerHeight);
    // Integer division can leave one or two units unused below the third row.
    layout.dateRowHeight = lowerHeight / 3;
    return layout;
}

// The chip sits at the end of the first date row, and its limit leaves a square for an emoji label
// plus a gap of 4. With dates 176 wide and rows 20 high it can be 152 at most; a date 60 wide
// gives 68. The height is held to the row, and what is left over is split above and below.
QRect requestCardChipIn(const RequestCardLayout& layout, const ProductRequest& req) {
    const QFontMetrics metrics(requestCardChipFont());
    const int width = std::min(std::max(0, layout.dates.width() - layout.dateRowHeight - 4),
                               metrics.horizontalAdvance(MyDateTime::formatDate(req.expirationDate)) + 8);
    const int height = std::min(layout.dateRowHeight, metrics.height() + 2);
    return QRect(layout.dates.right() + 1 - width, layout.dates.top() + (layout.dateRowHeight - height) / 2,
                 width, height);
}

// The grey sheen that runs over a part while its record is read.
void paintRequestCardShimmer(QPainter& painter, const QList<QRectF>& shapes, const QRectF& span) {
    // The phase runs from 0 to 1 every 1200 ms. As it comes from the wall clock, parts painted at
    // the same moment are in step without any stored state.
    const qreal phase =
        qreal(QDateTime::currentMSecsSinceEpoch() % kRequestCardShimmerMs) / kRequestCardShimmerMs;
    QColor base(0xE0E0E0);
    base.setAlphaF(0.3);
    // The band is as wide as the span and travels two widths per cycle: at phase 0 it ends at the
    // span's left edge, at 0.5 it covers the span, and near 1 it has left on the right. Outside
    // the band the gradient continues with the base colour, so the jump back to the start is not
    // seen.
    QLinearGradient sheen(span.left() - span.width() + 2 * span.width() * phase, 0,
                          span.left() + 2 * span.width() * phase, 0);
    sheen.setColorAt(0, base);
    sheen.setColorAt(0.5, QColor(0xF5F5F5));
    sheen.setColorAt(1, base);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    // A radius of half the height turns the square shape into a circle and the text bars into
    // pills.
    for (const QRectF& shape : shapes) painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.restore();
}

}  // namespace

RequestCardPainter::RequestCardPainter(std::shared_ptr<RequestCardRecords> records)
    : records_(std::move(records)) {}

// The records may be null. The card is then made from what the request carries, with its state
// taken at the current time.
RequestCardRecords::Card RequestCardPainter::cardOf(const ProductRequest& req) const {
    return records_ ? records_->card(req) : RequestCardRecords::carried(req, engine::DateTime::now());
}

// The result matches the painted chip when rect and direction are those given to paint and req has
// the same expiration date as the card painted.
QRect RequestCardPainter::expiryChip(const QRect& rect, const ProductRequest& req,
                                     Qt::LayoutDirection direction) {
    return QStyle::visualRect(direction, rect, requestCardChipIn(requestCardLayout(rect), req));
}

QString RequestCardPainter::expiryHint(const ProductRequest& req, const engine::DateTime& now) {
    return ExpirationStatus::formatedRemainingDays(req.expirationDate, now);
}

QString RequestCardPainter::totalText(const ProductRequest& req) {
    return PriceFormater::shownFull(req.currency, requestTotal(req));
}

// A product at hand wins over the read state. Otherwise a deleted one is named as such, and in any
// other case the product id stands in, so the line has something to show when the product could
// not be found.
QString RequestCardPainter::productName(const RequestCardRecords::Card& card) {
    if (const std::shared_ptr<Product>& product = card.req.prod()) return product->name.simplified();
    if (card.product == RequestCardRecords::Read::deleted)
        return MyString::tr(QStringLiteral("Deleted product"));
    return card.req.productId;
}

QString RequestCardPainter::displayText(const ProductRequest& req) {
    return req.displayCode() + u' ' + req.displayName.simplified();
}

// Products are compared by pointer, so the same product held in a new object counts as a change
// and causes a repaint. The client is compared here just by whether it is present; other
// differences have to show in deepHashCode.
bool RequestCardPainter::samePainting(const ProductRequest& a, const ProductRequest& b) {
    return a.deepHashCode() == b.deepHashCode() && a.client().has_value() == b.client().has_value() &&
           a.prod() == b.prod();
}

void RequestCardPainter::paint(QPainter& painter, const QRect& rect, const ProductRequest& item,
                               const TileState& state) const {
    // The references to the request, product and client used below point into this local card, so
    // it has to live until the painting ends.
    const RequestCardRecords::Card card = cardOf(item);
    const ProductRequest& req = card.req;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colours = ThemeService::baseTheme().colors;
    const QColor text = state.palette.color(QPalette::Text);
    const qreal ratio = painter.device()->devicePixelRatioF();
    // A row that is still entering comes with its own opacity: the flash fades within it.
    const qreal opacity = painter.opacity();
    // Multiplied, not set, so both fades count: a row entering at 0.5 with progress 0.5 is painted
    // at 0.5 * 0.65 = 0.325.
    if (state.flash == TileState::Flash::added) painter.setOpacity(opacity * (0.3 + 0.7 * state.progress));
    // Laid out left to right, then mirrored for right to left.
    const auto visual = [&](const QRect& logical) {
        return QStyle::visualRect(state.direction, rect, logical);
    };
    const Qt::Alignment startSide = state.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment endSide = state.rightToLeft() ? Qt::AlignLeft : Qt::AlignRight;
    const Qt::LayoutDirection interface = state.direction;
    // A value in state.desktop decides. Without one the widget painted on is asked, and a device
    // that is no widget, such as a pixmap, gets the form with emoji labels.
    const auto* widget = dynamic_cast<const QWidget*>(painter.device());
    const bool desktop = state.desktop ? *state.desktop : widget && MyBuildContext(widget).desktop();
    const RequestCardLayout layout = requestCardLayout(rect);
    QColor faint = colours.border;
    faint.setAlphaF(0.5);

    painter.fillRect(rect, colours.background);
    RowCard::paintCard(painter, QRectF(layout.card), state);

    // The code.
    painter.setFont(requestCardCodeFont());
    painter.setPen(colours.primary);
    // The code keeps left to right order in every language, while its place still follows the
    // interface's start side.
    RowCard::paintLine(painter, visual(layout.code), req.displayCode(), startSide, Qt::LeftToRight);

    const QFont smallFont = requestCardFont(kRequestCardSmallPixels);
    const QFont lineFont = requestCardFont(13, QFont::DemiBold);
    const QFontMetrics smallMetrics(smallFont);
    const QFontMetrics lineMetrics(lineFont);

    // A picture in its circle, two lines beside it; shimmering while read.
    const auto paintPart = [&](const QRect& row, const QString& link, const QString& emoji,
                               const QString& small, const QString& line, bool reading, int lineRoom) {
        // Boxes here are unmirrored and pass through visual when drawn. For a row at 16 and 213
        // wide the text starts at 16 + 36 + 12 = 64 and has 165 left. The second line gets its own
        // room because the client's name must leave space for the reminders.
        const QRect circle(row.left(), row.top(), kRequestCardCircle, kRequestCardCircle);
        const int textLeft = circle.right() + 1 + kRequestCardGap;
        const int textWidth = std::max(0, row.right() + 1 - textLeft);
        const int linesHeight = smallMetrics.height() + lineMetrics.height();
        const int linesTop = row.top() + (row.height() - linesHeight) / 2;
        const QRect smallBox(textLeft, linesTop, textWidth, smallMetrics.height());
        const QRect lineBox(textLeft, linesTop + smallMetrics.height(), lineRoom, lineMetrics.height());
        // The shimmer stands for the circle and both lines, the upper bar a third shorter than its
        // box. Returning here keeps names and pictures that are not yet read off the card.
        if (reading) {
            paintRequestCardShimmer(
                painter,
                {QRectF(visual(circle)), QRectF(visual(smallBox.adjusted(0, 2, -textWidth / 3, -2))),
                 QRectF(visual(lineBox.adjusted(0, 3, 0, -3)))},
                QRectF(visual(row)));
            return;
        }
        const QRect picture = visual(circle);
        QPainterPath round;
        round.addEllipse(QRectF(picture));
        QColor tint = colours.primary;
        tint.setAlphaF(0.1);
        painter.fillPath(round, tint);
        painter.save();
        // Intersecting keeps the clip already set on the painter, so a partly visible row does not
        // draw outside its view. The restore after the picture drops the circle again, as it would
        // cut off the texts.
        painter.setClipPath(round, Qt::IntersectClip);
        RowCard::paintPicture(painter, picture, link, [&](QPainter& p, const QRect& box) {
            // The circle has already been tinted once. Filling with the surface colour first keeps
            // the tint at 0.1; a second layer straight on top would come to about 0.19.
            p.fillRect(box, colours.surface);
            p.fillPath(round, tint);
            p.drawPixmap(box.topLeft(),
                         RowCard::emojiPicture(emoji, kRequestCardEmojiPixels, box.size(), text, ratio));
        });
        painter.restore();
        painter.setFont(smallFont);
        painter.setPen(colours.hint);
        RowCard::paintLine(painter, visual(smallBox),
                           smallMetrics.elidedText(small, Qt::ElideRight, textWidth), startSide,
                           RowCard::directionOf(small));
        painter.setFont(lineFont);
        painter.setPen(text);
        RowCard::paintLine(painter, visual(lineBox), lineMetrics.elidedText(line, Qt::ElideRight, lineRoom),
                           startSide, RowCard::directionOf(line));
    };

    // The product and its tier.
    const std::shared_ptr<Product>& product = req.prod();
    const QString productName = RequestCardPainter::productName(card);
    const int productRoom = std::max(0, layout.upperLeft.width() - kRequestCardCircle - kRequestCardGap);
    // With no product the link is empty and the package emoji serves as the picture.
    paintPart(layout.upperLeft, product ? product->photos.value(0) : QString(), kRequestCardPackage,
              productName, req.price.formated(req.currency),
              card.product == RequestCardRecords::Read::running, productRoom);

    // The total and the quantity at the end side.
    {
        const QFont hintFont = requestCardFont(kRequestCardLabelPixels);
        const QFont figureFont = requestCardFont(15, QFont::Bold);
        const QFontMetrics hintMetrics(hintFont);
        const QFontMetrics figureMetrics(figureFont);
        const QRect& column = layout.upperRight;
        const QString total = totalText(req);
        const QString unit = req.price.unit ? MyString::tr(*req.price.unit) : QString();
        // Without a unit the text would end in the joining space, which would push the figure off
        // the end edge; trimming turns "5 " into "5".
        const QString quantity = (NumExtensions::format(req.quantity()) + u' ' + unit).trimmed();
        int top = column.top();
        painter.setFont(hintFont);
        painter.setPen(colours.hint);
        RowCard::paintLine(painter, visual(QRect(column.left(), top, column.width(), hintMetrics.height())),
                           MyString::tr("Total"), endSide, interface);
        top += hintMetrics.height() + 2;
        painter.setFont(figureFont);
        painter.setPen(text);
        for (const QString& figure : {total, quantity}) {
            RowCard::paintLine(
                painter, visual(QRect(column.left(), top, column.width(), figureMetrics.height())),
                figureMetrics.elidedText(figure, Qt::ElideRight, column.width()), endSide, interface);
            top += figureMetrics.height() + 2;
        }
    }

    // The line between the halves.
    painter.fillRect(
        visual(QRect(layout.code.left(), layout.dividerY, layout.card.width() - 2 * kRequestCardPad, 1)),
        faint);

    // The client, with the reminders sent after the name.
    {
        const SharedOptional<Client>& client = req.client();
        // The client's own record is preferred, and the phone and name carried by the request fill
        // in when it is absent.
        const QString phone = MyString::shownPhone(client ? client->phoneNumber : req.phoneNumber);
        QString name = client ? client->displayName().simplified() : req.displayName.simplified();
        if (name.isEmpty()) name = MyString::tr("Loading");
        const bool reminded = req.smsSent() > 0;
        const QRect box(0, 0, SmsStack::kDefaultSize, SmsStack::kDefaultSize);
        // The reminders' width is taken from the name before it is elided. Of a text width of 127,
        // a stack 30 wide leaves 127 - 34 = 93 for the name. Direction does not matter here, as
        // just the width is used.
        const int stackWidth = reminded ? SmsStack::span(req.sms, box, Qt::LeftToRight).width() + 4 : 0;
        const int textWidth = std::max(0, layout.client.width() - kRequestCardCircle - kRequestCardGap);
        const int nameRoom = std::max(0, textWidth - stackWidth);
        const bool reading = card.client == RequestCardRecords::Read::running;
        paintPart(layout.client, client ? client->avatar.value_or(QString()) : QString(),
                  kRequestCardHandshake, phone, name, reading, nameRoom);
        if (reminded && !reading) {
            // The name is elided exactly as paintPart does it, so the stack starts 4 after the end
            // of the text drawn and not after the room reserved for it. The line positions repeat
            // the sums of paintPart as well and must change together with them.
            const int nameWidth =
                lineMetrics.horizontalAdvance(lineMetrics.elidedText(name, Qt::ElideRight, nameRoom));
            const int linesTop = layout.client.top() +
                                 (layout.client.height() - smallMetrics.height() - lineMetrics.height()) / 2;
            const int nameMiddle = linesTop + smallMetrics.height() + lineMetrics.height() / 2;
            const QRect stack(layout.client.left() + kRequestCardCircle + kRequestCardGap + nameWidth + 4,
                              nameMiddle - SmsStack::kDefaultSize / 2, SmsStack::kDefaultSize,
                              SmsStack::kDefaultSize);
            SmsStack::paint(painter, visual(stack), req.sms, state.direction, colours.surface,
                            colours.surface);
        }
    }

    painter.fillRect(visual(layout.rule), faint);

    // The dates: expiry on its chip, creation, and the date of the status.
    {
        const QFont labelFont = requestCardFont(kRequestCardLabelPixels);
        const QFont valueFont = requestCardChipFont();
        const QFontMetrics valueMetrics(valueFont);
        // A date takes what it needs at the end; the label the rest, an emoji its square.
        const int dateWidth = valueMetrics.horizontalAdvance(MyDateTime::formatDate(req.createdAt)) + 8;
        // On desktop the words take what the creation date leaves: of 176, a date of 68 and a gap
        // of 4 leave 104. Otherwise the label is a square of the row's height, and the value gets
        // the remaining 152 when rows are 20 high. The status row uses the same split, so a longer
        // date there is elided.
        const int labelWidth =
            desktop ? std::max(0, layout.dates.width() - dateWidth - 4) : layout.dateRowHeight;
        const auto label = [&](int row, const QString& words, const QString& emoji) {
            const QRect box(layout.dates.left(), layout.dates.top() + row * layout.dateRowHeight, labelWidth,
                            layout.dateRowHeight);
            if (desktop) {
                painter.setFont(labelFont);
                painter.setPen(colours.hint);
                RowCard::paintLine(painter, visual(box),
                                   QFontMetrics(labelFont).elidedText(words, Qt::ElideRight, box.width()),
                                   startSide, interface);
            } else {
                const QSize side(layout.dateRowHeight, layout.dateRowHeight);
                painter.drawPixmap(
                    visual(QRect(box.topLeft(), side)).topLeft(),
                    RowCard::emojiPicture(emoji, kRequestCardEmojiLabelPixels, side, text, ratio));
            }
        };
        // Dates are set left to right but aligned to the interface's end side, which lines them up
        // with the chip above.
        const auto value = [&](int row, const QString& date) {
            const QRect box(layout.dates.left() + labelWidth + 4,
                            layout.dates.top() + row * layout.dateRowHeight,
                            std::max(0, layout.dates.width() - labelWidth - 4), layout.dateRowHeight);
            painter.setFont(valueFont);
            painter.setPen(text);
            RowCard::paintLine(painter, visual(box),
                               valueMetrics.elidedText(date, Qt::ElideRight, box.width()), endSide,
                               Qt::LeftToRight);
        };

        label(0, MyString::tr("Expiration Date"), kRequestCardSkull);
        // The chip is mirrored once here, and its text is drawn in the mirrored box without
        // passing through visual again, which would send it back to the other side.
        const QRect chip = visual(requestCardChipIn(layout, req));
        painter.setPen(Qt::NoPen);
        painter.setBrush(card.stage.color());
        painter.drawRoundedRect(QRectF(chip), kRequestCardChipRadius, kRequestCardChipRadius);
        painter.setFont(valueFont);
        painter.setPen(Qt::white);
        RowCard::paintLine(painter, chip, MyDateTime::formatDate(req.expirationDate), Qt::AlignHCenter,
                           Qt::LeftToRight);

        label(1, MyString::tr("createdAt"), kRequestCardPen);
        value(1, MyDateTime::formatDate(req.createdAt));
        // A pending request has no status date, so its third row stays blank. For another status
        // without a date the label stands alone.
        if (req.status != RequestStatus::pending) {
            label(2, req.status.tr(), req.status.icon());
            value(2, req.status.orderByValue(req).value_or(QString()));
        }
    }

    // The outline leaves out the added flash but keeps the opacity the row came with, so a
    // selected row that is still entering does not show its outline too early.
    painter.setOpacity(opacity);
    RowCard::paintOutline(painter, QRectF(layout.card), state);
    painter.restore();
}
