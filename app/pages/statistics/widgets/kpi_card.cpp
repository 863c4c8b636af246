/*
 * Builds statistics cards that each show one figure: a tinted icon, a change pill, a title, and a
 * value split into rolling numbers and plain words. A static constructor picks figure, icon and
 * accent, then made() runs setRecords, so a card leaves here already filled. setRecords gets
 * title, value and change from contentOf and hands the value to setValueText, which reuses or
 * rebuilds the row of pieces before alignBaselines levels them. The value layout is the only
 * record of those pieces; valuePieces reads it back whenever they are needed.
 */
#include "pages/statistics/widgets/kpi_card.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <chrono>
#include <variant>

#include "extensions/duration_words.h"
#include "extensions/my_humanize_options.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "pages/statistics/widgets/change_pill.h"
#include "pages/statistics/widgets/rolling_counter.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"

namespace {

// An 18 px icon centred in the 34 px box leaves 8 px of tint on each side.
constexpr int kKpiIconSize = 18;
constexpr int kKpiIconBox = 34;

// "Total Orders - Based on selected range": each phrase translated.
QString twoPhrases(const QString& first, const QString& second) {
    return MyString::tr(first) + QStringLiteral(" - ") + MyString::tr(second);
}

// What one figure puts on the card. An empty change.first means there is nothing to compare, and
// setRecords then hides the pill.
struct KpiContent {
    QString title;
    QString value;
    StatisticsData::Change change;
};

// Translates and formats at call time and caches nothing, so running setRecords again picks up a
// new language or currency. Only totalOrders uses rangeKey. The optional previous record is passed
// on as it is; the comparison is left to StatisticsData.
KpiContent contentOf(KpiCard::Figure figure, const StatisticsData& current,
                     const std::optional<StatisticsData>& previous, const QString& rangeKey) {
    const QString currency = StatisticsStyle::currency();
    switch (figure) {
        case KpiCard::Figure::sales:
            return {MyString::tr(QStringLiteral("Sales")),
                    NumExtensions::formatTotal(current.totalSales(), currency),
                    current.salesChange(previous)};
        case KpiCard::Figure::netProfit:
            return {MyString::tr(QStringLiteral("Net Profit")),
                    NumExtensions::formatTotal(current.netProfit(), currency),
                    current.netProfitChange(previous)};
        case KpiCard::Figure::clients:
            return {MyString::tr(QStringLiteral("Clients")), QString::number(current.clientsCount()),
                    current.clientsChange(previous)};
        case KpiCard::Figure::stock:
            return {MyString::tr(QStringLiteral("Stock")),
                    NumExtensions::formatTotal(current.stockValue(), currency),
                    current.stockChange(previous)};
        case KpiCard::Figure::totalOrders:
            return {twoPhrases(QStringLiteral("Total Orders"), rangeKey),
                    QString::number(current.totalOrders()), current.totalOrdersChange(previous)};
        case KpiCard::Figure::activeOrders:
            return {twoPhrases(QStringLiteral("Active Orders"), QStringLiteral("Currently in progress")),
                    QString::number(current.activeOrders()), current.activeOrdersChange(previous)};
        case KpiCard::Figure::cancelledOrders:
            return {twoPhrases(QStringLiteral("Cancelled"), QStringLiteral("Refused requests")),
                    QString::number(current.cancelledOrders()), current.cancelledOrdersChange(previous)};
        case KpiCard::Figure::avgDelivery: {
            // A done date before the creation date gives a negative mean: its size is what counts.
            const auto average = current.avgDeliveryTime();
            // A mean of -90 minutes is shown as 90 minutes; the change below still comes from the
            // records, not from this size.
            const auto size = average.count() < 0 ? -average : average;
            QString words = MyHumanizeOptions().formatDuration(size);
            // Below any unit (no request done yet) the card still reads as a time: "0 minutes".
            if (words.isEmpty()) {
                // Number and unit word take the same language code, so the fallback cannot mix two
                // languages.
                const QString language = MyLocale::durationLocale(LocalS::locale().value());
                words = MyString::toArabicNumbers(DurationWords::number(language, 0) + u' ' +
                                                  DurationWords::unitWord(language, HumanizeUnit::minute, 0));
            }
            return {twoPhrases(QStringLiteral("Avg Delivery"), QStringLiteral("Average delivery time")),
                    words, current.avgDeliveryTimeChange(previous)};
        }
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new Figure is not handled above.
    return {};
}

// The constructor lays out the widgets but sets no title or value, so each named constructor goes
// through here. No parent is given, so the caller has to place the card in a layout or own it.
KpiCard* made(KpiCard* card, const StatisticsData& current, const std::optional<StatisticsData>& previous) {
    card->setRecords(current, previous);
    return card;
}

}  // namespace

// The child widgets are created without a parent; they get one when their layouts are joined to
// the column installed on this card.
KpiCard::KpiCard(Figure figure, AppIcons::Name icon, const QColor& accent)
    : StatisticsCard(20), figure_(figure), icon_(icon), accent_(accent) {
    setObjectName(QStringLiteral("kpiCard"));
    iconBox_ = new QLabel;
    iconBox_->setFixedSize(kKpiIconBox, kKpiIconBox);
    iconBox_->setAlignment(Qt::AlignCenter);
    pill_ = new ChangePill;
    // Keeps the pill's space while it is hidden, so the header row does not change size when a
    // change appears or goes away.
    QSizePolicy keepRoom = pill_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    pill_->setSizePolicy(keepRoom);
    titleLabel_ = new QLabel;
    titleLabel_->setFont(StatisticsStyle::font(12, QFont::Medium));
    // Two-phrase titles such as "Total Orders - Based on selected range" can be wider than the
    // card, so they wrap.
    titleLabel_->setWordWrap(true);
    valueRow_ = new QWidget;
    valueLayout_ = new QHBoxLayout(valueRow_);
    valueLayout_->setContentsMargins(0, 0, 0, 0);
    valueLayout_->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(iconBox_, 0, Qt::AlignTop);
    head->addStretch(1);
    head->addWidget(pill_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addLayout(head);
    // Extra height goes here: the icon and pill stay at the top, the title and value at the
    // bottom.
    column->addStretch(1);
    column->addWidget(titleLabel_);
    column->addWidget(valueRow_);
    paintIcon();
}

// The sales, net profit and total orders cards take their accent from the caller; the others use a
// fixed one from StatisticsStyle.
KpiCard* KpiCard::saltesCard(const MyBuildContext&, const StatisticsData& current, const QColor& color,
                             const std::optional<StatisticsData>& previous) {
    return made(new KpiCard(Figure::sales, AppIcons::Name::attachMoney, color), current, previous);
}

KpiCard* KpiCard::netProfitCard(const MyBuildContext&, const StatisticsData& current, const QColor& color,
                                const std::optional<StatisticsData>& previous) {
    return made(new KpiCard(Figure::netProfit, AppIcons::Name::accountBalanceWallet, color), current,
                previous);
}

KpiCard* KpiCard::clientsCard(const MyBuildContext&, const StatisticsData& current,
                              const std::optional<StatisticsData>& previous) {
    return made(new KpiCard(Figure::clients, AppIcons::Name::groups, StatisticsStyle::purpleAccent), current,
                previous);
}

KpiCard* KpiCard::stockCard(const MyBuildContext&, const StatisticsData& current,
                            const std::optional<StatisticsData>& previous) {
    return made(new KpiCard(Figure::stock, AppIcons::Name::inventory2, StatisticsStyle::orangeAccent),
                current, previous);
}

KpiCard* KpiCard::totalOrdersCard(const MyBuildContext&, const StatisticsData& current, const QColor& color,
                                  const std::optional<StatisticsData>& previous) {
    return made(new KpiCard(Figure::totalOrders, AppIcons::Name::shoppingBag, color), current, previous);
}

KpiCard* KpiCard::activeOrdersCard(const MyBuildContext&, const StatisticsData& current,
                                   const std::optional<StatisticsData>& previous) {
    return made(
        new KpiCard(Figure::activeOrders, AppIcons::Name::pendingActions, StatisticsStyle::blueAccent),
        current, previous);
}

KpiCard* KpiCard::cancelledOrdersCard(const MyBuildContext&, const StatisticsData& current,
                                      const std::optional<StatisticsData>& previous) {
    return made(
        new KpiCard(Figure::cancelledOrders, AppIcons::Name::highlightOff, StatisticsStyle::redAccent),
        current, previous);
}

KpiCard* KpiCard::avgDeliveryTimeCard(const MyBuildContext&, const StatisticsData& current,
                                      const std::optional<StatisticsData>& previous) {
    return made(new KpiCard(Figure::avgDelivery, AppIcons::Name::timer, StatisticsStyle::tealAccent), current,
                previous);
}

// Can be called any number of times on a living card. It reads rangeKey_, so a key set earlier
// through setRangeKey survives new records.
void KpiCard::setRecords(const StatisticsData& current, const std::optional<StatisticsData>& previous) {
    const KpiContent content = contentOf(figure_, current, previous, rangeKey_);
    title_ = content.title;
    change_ = content.change;
    titleLabel_->setText(title_);
    pill_->setChange(change_.first, change_.second);
    // Without an earlier figure there is no change to show: no badge at all.
    pill_->setVisible(!change_.first.isEmpty());
    setValueText(content.value);
    const ThemeColors colors = StatisticsStyle::colors();
    // The title gets its own WindowText colour and so no longer follows the inherited palette;
    // changeEvent has to set the same role again when the theme changes.
    QPalette titlePalette = titleLabel_->palette();
    titlePalette.setColor(QPalette::WindowText, colors.secondaryText);
    titleLabel_->setPalette(titlePalette);
}

// The key is stored for every figure, but only the total orders title contains it. That title is
// rebuilt here without needing the records, and must stay the same as the one in contentOf, or the
// next setRecords would change it.
void KpiCard::setRangeKey(const QString& key) {
    rangeKey_ = key;
    if (figure_ != Figure::totalOrders) return;
    title_ = twoPhrases(QStringLiteral("Total Orders"), rangeKey_);
    titleLabel_->setText(title_);
}

QList<QWidget*> KpiCard::valuePieces() const {
    QList<QWidget*> pieces;
    // The trailing stretch is a layout item without a widget, so it is skipped and the count can
    // be compared with the parts of a value.
    for (int i = 0; i < valueLayout_->count(); ++i)
        if (QWidget* piece = valueLayout_->itemAt(i)->widget()) pieces << piece;
    return pieces;
}

// Splits the text into words and numbers and gives each part its own widget. If the last value had
// the same sequence of kinds, the widgets are only updated; otherwise the row is rebuilt.
void KpiCard::setValueText(const QString& text) {
    const QList<MyString::TextOrNumber> parts = MyString::extractNumbers(text);
    QList<QWidget*> pieces = valuePieces();
    // The same run of numbers and texts keeps its widgets, so the numbers roll.
    bool sameShape = pieces.size() == parts.size();
    // Going from number, text to number, text, number, text compares 2 pieces with 4 parts and
    // rebuilds. The size check comes first, so the loop cannot index past the shorter list, and it
    // stops at the first mismatch.
    for (qsizetype i = 0; sameShape && i < parts.size(); ++i)
        sameShape = std::holds_alternative<QString>(parts[i]) == !dynamic_cast<RollingCounter*>(pieces[i]);
    if (!sameShape) {
        // takeAt hands over the item but not its widget, so both are deleted. For the stretch,
        // widget() is null and deleting it does nothing.
        while (QLayoutItem* item = valueLayout_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The old pointers now refer to deleted widgets and must not reach the update loop below.
        pieces.clear();
        for (const MyString::TextOrNumber& part : parts) {
            QWidget* piece = nullptr;
            if (std::holds_alternative<QString>(part)) {
                auto* label = new QLabel;
                label->setFont(StatisticsStyle::displayFont(20));
                // Stops QLabel from taking the value for rich text, and matches alignBaselines,
                // which measures the text literally.
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
                piece = label;
            } else {
                piece = new RollingCounter;
            }
            // Top-aligned, each piece moved down to the common baseline below.
            valueLayout_->addWidget(piece, 0, Qt::AlignTop);
            pieces << piece;
        }
        // Takes the spare width so the pieces stay packed at the start edge. The clearing loop
        // removed the old one, so it is added on each rebuild.
        valueLayout_->addStretch(1);
    }
    const QColor textColor = StatisticsStyle::colors().onSurface;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (const auto* words = std::get_if<QString>(&parts[i])) {
            // The static casts here and below hold because the shape check or the rebuild has
            // matched each piece's kind to its part.
            static_cast<QLabel*>(pieces[i])->setText(*words);
            continue;
        }
        auto* counter = static_cast<RollingCounter*>(pieces[i]);
        const double number = std::holds_alternative<qlonglong>(parts[i])
                                  ? double(std::get<qlonglong>(parts[i]))
                                  : std::get<double>(parts[i]);
        counter->setColor(textColor);
        // sameShape is false for counters built just now, which have no earlier number to roll
        // from.
        counter->setValue(number, sameShape);
    }
    // Must follow the loop above, since the labels are measured by the text they now hold.
    alignBaselines(pieces);
    // The pieces follow the reading order of the value's own words; a bare
    // number stands at the start edge of the card like the title.
    const bool words = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    valueRow_->setLayoutDirection(words ? MyString::textDir(text) : layoutDirection());
    valueText_ = text;
}

// Example: a counter with ascent 20 and a label whose line has 23.4, rounded up to 24, give a
// baseline of 24. The label gets no top margin and the counter is told 24. A margin is never
// negative, because the baseline is the largest ascent.
void KpiCard::alignBaselines(const QList<QWidget*>& pieces) {
    // Words may take a taller face than the digits' (the symbol's marks, Arabic
    // letters), whose line sets its baseline lower: all stand on the lowest one.
    QList<int> ascents;
    int baseline = 0;
    for (QWidget* piece : pieces) {
        int ascent = QFontMetrics(piece->font()).ascent();
        // QFontMetrics knows only the label's main font; a laid-out line also counts the fallback
        // fonts its characters need. The ascent is read after endLayout, which finishes a line
        // that was given no width.
        if (auto* label = qobject_cast<QLabel*>(piece)) {
            QTextLayout layout(label->text(), label->font());
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            if (line.isValid()) ascent = qCeil(line.ascent());
        }
        ascents << ascent;
        baseline = std::max(baseline, ascent);
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (auto* counter = dynamic_cast<RollingCounter*>(pieces[i]))
            counter->setBaseline(baseline);
        else
            pieces[i]->setContentsMargins(0, baseline - ascents[i], 0, 0);
    }
}

// Run once from the constructor, after iconBox_ exists. The accent is fixed from then on, so a
// theme change does not need it.
void KpiCard::paintIcon() {
    iconBox_->setPixmap(AppIcons::pixmap(icon_, accent_, kKpiIconSize, devicePixelRatioF()));
    // Alpha 26 of 255 is about a tenth, so the square is a faint tint of the icon's own colour.
    iconBox_->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 26); border-radius: 10px;")
                                .arg(accent_.red())
                                .arg(accent_.green())
                                .arg(accent_.blue()));
}

void KpiCard::changeEvent(QEvent* event) {
    StatisticsCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        const ThemeColors colors = StatisticsStyle::colors();
        QPalette titlePalette = titleLabel_->palette();
        titlePalette.setColor(QPalette::WindowText, colors.secondaryText);
        titleLabel_->setPalette(titlePalette);
        // Counters are given their colour explicitly, so they need the new one here; the word
        // labels have no colour of their own and follow the palette.
        for (QWidget* piece : valuePieces())
            if (auto* counter = dynamic_cast<RollingCounter*>(piece)) counter->setColor(colors.onSurface);
    }
}
