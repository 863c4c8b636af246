/*
 * Paints a product row in a single pass and supplies the texts and the comparison that go with it.
 * The paint method measures its texts first, adds them up to centre the text column on the card,
 * then draws from top to bottom while a running top moves past each part. Rectangles are worked
 * out left to right and mirrored just before use, so the sums need no case for direction. The row
 * text and the tooltip share the same name clean-up. Painter state is saved at the start and
 * restored at the end.
 */
#include "shared/list/product_row_painter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "extensions/price_formater.h"
#include "shared/list/row_card.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kProductRowPadding = 8;
constexpr int kProductRowSpacing = 4;
constexpr int kProductRowEmojiPixels = 30;
constexpr qreal kProductRowTagRadius = 6;
constexpr qreal kProductRowChipRadius = 5;
constexpr qreal kProductRowChipOpacity = 0.86;
const QString kProductRowPackage = QStringLiteral("📦");

// A text on a rounded tag as wide as it needs, at most the width given.
struct RowTag {
    QString text;
    int width = 0;
    int height = 0;
};

// The padding comes off the room before the text is elided and goes back on afterwards. With
// maxWidth 100 and padX 8, the text gets at most 84 and a 50 wide text makes a tag of 66. The
// final minimum keeps the tag within maxWidth even where the padding alone is wider.
RowTag rowTag(const QString& text, const QFontMetrics& metrics, int maxWidth, int padX, int padY) {
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, maxWidth - 2 * padX));
    return {shown, std::min(maxWidth, metrics.horizontalAdvance(shown) + 2 * padX),
            metrics.height() + 2 * padY};
}

}  // namespace

void ProductRowPainter::paint(QPainter& painter, const QRect& rect, const Product& product,
                              const TileState& state) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colours = ThemeService::baseTheme().colors;
    const QColor text = state.palette.color(QPalette::Text);
    // A newly added row fades in from 0.3: progress 0.5 gives 0.65 and progress 1 gives full
    // opacity.
    if (state.flash == TileState::Flash::added) painter.setOpacity(0.3 + 0.7 * state.progress);
    // Laid out left to right, then mirrored for right to left.
    const auto visual = [&](const QRect& logical) {
        return QStyle::visualRect(state.direction, rect, logical);
    };
    // The alignments are flipped by hand to match the mirrored boxes, since a text also has to sit
    // at the correct edge inside its box.
    const Qt::Alignment startSide = state.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment endSide = state.rightToLeft() ? Qt::AlignLeft : Qt::AlignRight;
    const Qt::LayoutDirection interface = state.direction;

    painter.fillRect(rect, colours.background);
    const QRectF card(rect.left(), rect.top(), rect.width(), kCardHeight);
    RowCard::paintCard(painter, card, state);

    const QRect photo = visual(QRect(rect.left() + kProductRowPadding,
                                     rect.top() + (kCardHeight - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    RowCard::paintPicture(painter, photo, product.photos.value(0), [&](QPainter& p, const QRect& box) {
        p.drawPixmap(box.topLeft(), RowCard::emojiPicture(kProductRowPackage, kProductRowEmojiPixels,
                                                          box.size(), text, p.device()->devicePixelRatioF()));
    });

    QFont baseFont = state.font;
    QFont boldFont = baseFont;
    boldFont.setBold(true);
    QFont smallFont = baseFont;
    // QFontInfo resolves the size in pixels even when the font was set in points, where
    // QFont::pixelSize() returns -1. A 14 pixel base gives 12, and a 10 pixel one stops at 9.
    smallFont.setPixelSize(std::max(9, QFontInfo(baseFont).pixelSize() - 2));
    QFont chipFont = baseFont;
    chipFont.setWeight(QFont::DemiBold);
    // Measured on the device painted on, whose resolution the fonts follow.
    QPaintDevice* device = painter.device();
    const QFontMetrics baseMetrics(baseFont, device);
    const QFontMetrics boldMetrics(boldFont, device);
    const QFontMetrics smallMetrics(smallFont, device);
    const QFontMetrics chipMetrics(chipFont, device);

    const int left = rect.left() + kProductRowPadding + kPhotoSide + kProductRowPadding;
    // QRect::right() is the last column inside the rectangle, hence the + 1. A row 400 wide
    // starting at 0 has left = 91 and width = 400 - 8 - 91 = 301; a very narrow row gives 0, not a
    // negative width.
    const int width = std::max(0, rect.right() + 1 - kProductRowPadding - left);

    // The parts of the column, measured first so the column stands in the card's middle.
    const bool priced = !product.prices.isEmpty();
    const RowTag price = priced
                             ? rowTag(PriceFormater::shownFull(product.currency, product.prices.first().value,
                                                               product.prices.first().unit),
                                      boldMetrics, width, 8, 2)
                             : RowTag{};
    const QString expiryLabel = MyString::tr("Expiration Date");
    // The label takes at most a third of the column and the name gets the rest less one padding:
    // of 301, at most 100 goes to the label, so the name has at least 193.
    const int expiryWidth = std::min(width / 3, smallMetrics.horizontalAdvance(expiryLabel) + 2);
    const int nameWidth = std::max(0, width - expiryWidth - kProductRowPadding);
    const QString name = displayText(product);
    const QStringList nameLines = RowCard::lines(name, boldFont, nameWidth, 2);
    const QString date = product.expirationDateFormatter();
    // A missing date still yields a chip text, "-", so the quantity line keeps its form. The
    // half-width limit leaves room for the quantity beside it.
    const RowTag chip = rowTag(date.isEmpty() ? QStringLiteral("-") : date, chipMetrics, width / 2, 6, 1);
    const int quantityHeight = std::max(baseMetrics.height(), chip.height);
    // An empty name still counts as one line, which keeps room for the expiry label drawn at the
    // same height.
    const int namesHeight = std::max(1, int(nameLines.size())) * boldMetrics.height();
    // This sum must follow the steps that top takes below, or the column is no longer centred.
    // With a price tag of 22, two name lines of 18 and a quantity line of 18 it is 26 + 1 + 4 + 36
    // + 4 + 18 = 89, so top starts (126 - 89) / 2 = 18 below the row's top. A taller column starts
    // at the padding instead.
    const int columnHeight = (priced ? price.height + kProductRowSpacing : 0) + 1 + kProductRowSpacing +
                             namesHeight + kProductRowSpacing + quantityHeight;
    int top = rect.top() + std::max(kProductRowPadding, (kCardHeight - columnHeight) / 2);

    if (priced) {
        const QRect tag = visual(QRect(left, top, price.width, price.height));
        QColor tint = colours.primary;
        tint.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(tag), kProductRowTagRadius, kProductRowTagRadius);
        painter.setFont(boldFont);
        painter.setPen(colours.primary);
        // The price text keeps its own order inside either direction.
        RowCard::paintLine(painter, tag, price.text, Qt::AlignHCenter, interface);
        top += price.height + kProductRowSpacing;
    }
    painter.fillRect(visual(QRect(left, top, width, 1)), colours.border);
    top += 1 + kProductRowSpacing;

    painter.setFont(boldFont);
    painter.setPen(text);
    int lineTop = top;
    // The direction comes from the whole name, not from each line, so a second line that begins in
    // another script keeps the order of the first.
    for (const QString& line : nameLines) {
        RowCard::paintLine(painter, visual(QRect(left, lineTop, nameWidth, boldMetrics.height())), line,
                           startSide, RowCard::directionOf(name));
        lineTop += boldMetrics.height();
    }
    painter.setFont(smallFont);
    painter.setPen(colours.hint);
    RowCard::paintLine(painter,
                       visual(QRect(left + width - expiryWidth, top, expiryWidth, smallMetrics.height())),
                       smallMetrics.elidedText(expiryLabel, Qt::ElideRight, expiryWidth), endSide, interface);
    top += namesHeight + kProductRowSpacing;

    const QString quantity = MyString::tr("The quantity") + u' ' + NumExtensions::format(product.quantity());
    const int quantityWidth = std::max(0, width - chip.width - kProductRowPadding);
    painter.setFont(baseFont);
    painter.setPen(text);
    RowCard::paintLine(painter, visual(QRect(left, top, quantityWidth, quantityHeight)),
                       baseMetrics.elidedText(quantity, Qt::ElideRight, quantityWidth), startSide, interface);
    const QRect chipBox = visual(
        QRect(left + width - chip.width, top + (quantityHeight - chip.height) / 2, chip.width, chip.height));
    // Without a stage no chip is drawn and the text stays in the surface's text colour; white is
    // used just on the coloured fill.
    const std::optional<ExpirationStatus> stage = product.expirStatus();
    QColor chipText = colours.onSurface;
    if (stage) {
        const QColor colour = stage->color();
        QColor fill = colour;
        fill.setAlphaF(kProductRowChipOpacity);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(fill);
        // A pen one unit wide is centred on its path, so the half-unit inset keeps the border
        // inside chipBox.
        painter.drawRoundedRect(QRectF(chipBox).adjusted(0.5, 0.5, -0.5, -0.5), kProductRowChipRadius,
                                kProductRowChipRadius);
        chipText = Qt::white;
    }
    painter.setFont(chipFont);
    painter.setPen(chipText);
    // A date reads left to right in every language.
    RowCard::paintLine(painter, chipBox, chip.text, Qt::AlignHCenter, Qt::LeftToRight);

    // The outline is drawn at full opacity, so a selected row is clearly marked even while the
    // added flash fades in.
    painter.setOpacity(1);
    RowCard::paintOutline(painter, card, state);
    painter.restore();
}

// Line breaks and runs of spaces become single spaces, so the name wraps by width alone and takes
// one line of the tooltip.
QString ProductRowPainter::displayText(const Product& product) {
    return product.name.simplified();
}

QString ProductRowPainter::toolTipText(const Product& product) {
    QStringList lines{displayText(product)};
    if (!product.prices.isEmpty())
        lines << PriceFormater::shownFull(product.currency, product.prices.first().value,
                                          product.prices.first().unit);
    lines << MyString::tr("The quantity") + u' ' + NumExtensions::format(product.quantity());
    // Unlike the row, which shows "-", the tooltip leaves the line out when there is no date.
    if (product.expirationDate)
        lines << MyString::tr("Expiration Date") + u' ' + product.expirationDateFormatter();
    return lines.join(u'\n');
}

// An empty list gives a default value for value(0), so the isEmpty() test is needed to tell "no
// price" from a first price equal to the default. Prices and photos after the first are not
// painted and so not compared. A field that paint starts to use must be added here, or its changes
// may count as alike.
bool ProductRowPainter::samePainting(const Product& a, const Product& b) {
    // Field by field, without making the texts: this runs for every row on every change.
    return a.id == b.id && a.name == b.name && a.currency == b.currency &&
           a.prices.value(0) == b.prices.value(0) && a.prices.isEmpty() == b.prices.isEmpty() &&
           a.photos.value(0) == b.photos.value(0) && a.purchasePrices == b.purchasePrices &&
           a.expirationDate == b.expirationDate;
}
