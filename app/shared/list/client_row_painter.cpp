#include "shared/list/client_row_painter.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kPadding = 16;
constexpr int kBadge = 44;
constexpr int kGap = 14;
constexpr int kLineGap = 2;
// How strongly the highlight colour tints the row at rest, hovered, selected and pressed.
constexpr qreal kHoverTint = 0.06;
constexpr qreal kSelectedTint = 0.12;
constexpr qreal kPressedTint = 0.18;
constexpr qreal kFlashTint = 0.25;
constexpr qreal kBadgeTint = 0.16;
// Secondary lines: the text colour this far towards the background.
constexpr qreal kSecondaryFade = 0.4;

qreal tintOf(const TileState& state) {
    qreal tint = state.pressed    ? kPressedTint
                 : state.selected ? kSelectedTint
                 : state.hovered  ? kHoverTint
                                  : 0;
    if (state.flash != TileState::Flash::none) tint = std::max(tint, kFlashTint * (1 - state.progress));
    return tint;
}

// One line of text in its own direction, aligned to the row's start side.
void drawLine(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
              const QColor& colour, Qt::LayoutDirection textDirection, const TileState& state) {
    const QFontMetrics metrics(font);
    QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute |
                       (state.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(textDirection);
    option.setWrapMode(QTextOption::NoWrap);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, metrics.elidedText(text, Qt::ElideRight, box.width()), option);
}

Qt::LayoutDirection directionOf(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace

void ClientRowPainter::paint(QPainter& painter, const QRect& rect, const Client& client,
                             const TileState& state) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = state.palette;
    const QColor base = palette.color(QPalette::Base);
    const QColor accent = palette.color(QPalette::Highlight);
    const QColor text = palette.color(QPalette::Text);
    painter.fillRect(rect, ThemeStyleSheet::blend(base, accent, tintOf(state)));
    if (state.flash == TileState::Flash::added) painter.setOpacity(0.3 + 0.7 * state.progress);

    // Laid out left to right, then mirrored for right to left.
    const auto visual = [&](const QRect& logical) {
        return QStyle::visualRect(state.direction, rect, logical);
    };
    const QRect badge(rect.left() + kPadding, rect.center().y() - kBadge / 2 + 1, kBadge, kBadge);
    const int textLeft = badge.right() + 1 + kGap;
    const int textWidth = rect.right() + 1 - kPadding - textLeft;

    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeStyleSheet::blend(base, accent, kBadgeTint));
    painter.drawEllipse(visual(badge));
    QFont letterFont = state.font;
    letterFont.setPixelSize(kBadge * 2 / 5);
    letterFont.setWeight(QFont::Bold);
    painter.setFont(letterFont);
    painter.setPen(accent);
    // In its own direction: a neutral "<" must not turn into ">" right to left.
    const QString letter = initial(client);
    QTextOption centred(Qt::AlignCenter);
    centred.setTextDirection(directionOf(letter));
    painter.drawText(visual(badge), letter, centred);

    QFont nameFont = state.font;
    nameFont.setWeight(QFont::DemiBold);
    QFont detailFont = state.font;
    const QString name = displayText(client);
    const QString address = addressText(client);
    QList<std::pair<QString, bool>> lines;
    if (!name.isEmpty()) lines.append({name, true});
    if (!client.phoneNumber.isEmpty()) lines.append({client.phoneNumber, false});
    if (!address.isEmpty()) lines.append({address, false});

    const int nameHeight = QFontMetrics(nameFont).height();
    const int detailHeight = QFontMetrics(detailFont).height();
    int total = -kLineGap;
    for (const auto& [line, isName] : lines) total += (isName ? nameHeight : detailHeight) + kLineGap;
    int top = rect.top() + (rect.height() - total) / 2;
    const QColor secondary = ThemeStyleSheet::blend(text, base, kSecondaryFade);
    for (const auto& [line, isName] : lines) {
        const int height = isName ? nameHeight : detailHeight;
        const QRect box = visual(QRect(textLeft, top, textWidth, height));
        // A phone number reads left to right in every language.
        const bool phone = !isName && line == client.phoneNumber;
        drawLine(painter, box, line, isName ? nameFont : detailFont, isName ? text : secondary,
                 phone ? Qt::LeftToRight : directionOf(line), state);
        top += height + kLineGap;
    }

    painter.setOpacity(1);
    painter.fillRect(visual(QRect(textLeft, rect.bottom(), rect.right() + 1 - textLeft, 1)),
                     palette.color(QPalette::Mid));
    if (state.focused) {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

QString ClientRowPainter::displayText(const Client& client) {
    return client.displayName().simplified();
}

QString ClientRowPainter::toolTipText(const Client& client) {
    QStringList lines{displayText(client)};
    if (!client.phoneNumber.isEmpty()) lines << client.phoneNumber;
    if (const QString address = addressText(client); !address.isEmpty()) lines << address;
    return lines.join(u'\n');
}

QString ClientRowPainter::initial(const Client& client) {
    const QString name = displayText(client);
    if (name.isEmpty()) return QStringLiteral("#");
    // The first character as the reader sees it, accents and all.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

QString ClientRowPainter::addressText(const Client& client) {
    if (!client.address) return {};
    const Address& address = *client.address;
    const QString line = address.firstLine.value_or(QString());
    return (line.isEmpty() ? address.display_name.value_or(QString()) : line).simplified();
}

bool ClientRowPainter::samePainting(const Client& a, const Client& b) {
    // Field by field, without making the texts: this runs for every row on every change.
    const auto sameAddress = [](const std::optional<Address>& x, const std::optional<Address>& y) {
        if (!x || !y) return x.has_value() == y.has_value();
        return x->firstLine == y->firstLine && x->display_name == y->display_name;
    };
    return a.id == b.id && a.firstName == b.firstName && a.lastName == b.lastName &&
           a.phoneNumber == b.phoneNumber && a.avatar == b.avatar && sameAddress(a.address, b.address);
}
