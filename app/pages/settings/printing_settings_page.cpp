/*
 * Shows the chosen printer and page format as one tile each, and opens a sheet of choices when a
 * tile is tapped. The service holds both settings: a choice in a sheet is added to the service,
 * whose streams make the page rebuild the matching tile. The list of printers is separate, asked
 * from the platform once at construction and kept in printers_. Tiles are replaced rather than
 * updated, so the same builder functions serve the page and the sheets.
 */
#include "pages/settings/printing_settings_page.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/settings/printing_sheet.h"
#include "pages/settings/printing_tile.h"
#include "pages/settings/settling_bar.h"
#include "printing/printing_platform.h"
#include "printing/printing_service.h"
#include "routing/page_name.h"
#include "shared/back_button.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kAppBarHeight = 56;
constexpr int kCardPadding = 24;
constexpr int kCardBottom = 40;
constexpr int kEmptyIconSize = 64;

// The empty state of the printer sheet: a large greyed icon over its text.
QWidget* noPrintersFound(const ThemeData& theme) {
    auto* block = new QWidget();
    block->setObjectName(QStringLiteral("noPrintersFound"));
    QColor disabled = theme.colors.onSurface;
    disabled.setAlphaF(0.38);
    auto* icon = new QLabel(block);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Name::print, disabled, kEmptyIconSize, 2.0));
    icon->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(MyString::tr("No printers found"), block);
    text->setObjectName(QStringLiteral("noPrintersFoundText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    // The colour is written with its alpha, since the plain name() would drop it and show the text
    // at full strength. An alpha of 0.38 becomes 97 of 255, so the name starts with "#61".
    text->setStyleSheet(QStringLiteral("color: %1;").arg(disabled.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(16);
    layout->addWidget(icon);
    layout->addWidget(text);
    return block;
}

// Empties a layout that holds widgets. takeAt() hands over the item but not the widget in it, so
// both are disposed of. The widget goes through deleteLater(), which keeps it alive until control
// is back in the event loop, in case one of its own handlers is still running.
void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

}  // namespace

PrintingSettingsPage::PrintingSettingsPage(const QString& pageKey, QWidget* parent)
    : PrintingSettingsPage(pageKey, PrintingService::instance(), parent) {}

// The service is kept by reference and must outlive the page.
PrintingSettingsPage::PrintingSettingsPage(const QString& pageKey, PrintingService& service, QWidget* parent)
    : ResponsiveMxin<QWidget>(parent), pageKey_(pageKey), service_(service) {
    setObjectName(QStringLiteral("PrintingSettingsPage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    card_ = new QFrame();
    card_->setObjectName(QStringLiteral("printingSettingsCard"));
    card_->setMaximumWidth(kCardMaxWidth);
    printerBar_ = new SettlingBar(card_);
    printerLabel_ = new QLabel(card_);
    formatLabel_ = new QLabel(card_);
    for (QLabel* label : {printerLabel_, formatLabel_}) label->setObjectName(QStringLiteral("sectionLabel"));
    // The two slots are empty layouts that hold one tile each; showPrinterSection() and
    // showFormatSection() swap the tile without touching the rest of the card.
    printerSlot_ = new QVBoxLayout();
    formatSlot_ = new QVBoxLayout();
    auto* printerSection = new QVBoxLayout();
    printerSection->setSpacing(8);
    printerSection->addWidget(printerBar_);
    printerSection->addWidget(printerLabel_);
    printerSection->addLayout(printerSlot_);
    auto* formatSection = new QVBoxLayout();
    formatSection->setSpacing(8);
    formatSection->addWidget(formatLabel_);
    formatSection->addLayout(formatSlot_);
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    cardLayout->setSpacing(8);
    cardLayout->addLayout(printerSection);
    cardLayout->addSpacing(8);
    cardLayout->addLayout(formatSection);

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("printingSettingsBody"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 8, 16, kCardBottom);
    // The card takes the width up to its maximum, centred.
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    // The large stretch gives the card nearly all the width until it reaches its maximum; after
    // that the two equal side stretches share what is left.
    centred->addWidget(card_, 100);
    centred->addStretch(1);
    bodyLayout->addLayout(centred);
    bodyLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeAppBar());
    layout->addWidget(scroll, 1);

    // These need the labels made above and the title made by makeAppBar(), so they come after the
    // widgets. Both sections are drawn once directly, so that there is a tile before any later
    // change arrives through the streams.
    translate();
    applyLook();
    showPrinterSection();
    showFormatSection();
    printerSubscription_ =
        service_.printer.stream().listen([this](const std::optional<Printer>&) { showPrinterSection(); });
    formatSubscription_ =
        service_.pageFormat.stream().listen([this](const MyPdfPageFormat&) { showFormatSection(); });
    _loadPrinters();
}

QWidget* PrintingSettingsPage::makeAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kAppBarHeight);
    auto* back = new BackButton(bar);
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("printingSettingsTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(ThemeService::baseTheme().textStyle(TextStyleRole::titleLarge).font);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back);
    row->addWidget(title_, 1);
    // As wide as the back button, so the title stands in the middle.
    row->addSpacing(BackButton::kSize);
    return bar;
}

// Fetches the printers without blocking the page. The page may be destroyed while the answer is
// awaited, so the coroutine gets it as a QPointer parameter and checks it before each use after
// the wait. Nobody awaits this task, so errors are caught inside it.
void PrintingSettingsPage::_loadPrinters() {
    [](QPointer<PrintingSettingsPage> page) -> QCoro::Task<> {
        try {
            QCoro::Task<QList<Printer>> asking = PrintingPlatform::printers();
            QList<Printer> printers = co_await std::move(asking);
            if (!page) co_return;
            page->printers_ = std::move(printers);
            // The printer tile takes its position from printers_, so it is rebuilt once the list
            // is there.
            page->showPrinterSection();
        } catch (...) {
            // On failure printers_ stays as it was and the page remains usable; the banner appears
            // only if the page still exists.
            if (page) CustomBanner::showFailure(page, std::current_exception());
        }
    }(this);
}

// The setting has two levels: no value yet, and a value that says no printer is chosen. Both come
// back as nullopt here; printerSettled() tells them apart.
std::optional<Printer> PrintingSettingsPage::selectedPrinter() const {
    return service_.printer.value().value_or(std::nullopt);
}

// True also when the settled value is "no printer". The waiting bars depend on this, not on
// whether a printer is selected.
bool PrintingSettingsPage::printerSettled() const {
    return service_.printer.hasValue();
}

// Builds a tile for any format, for the page as well as the sheet. It is marked as selected when
// it equals the current setting, which counts as A4 until a value is there.
PrintingTile* PrintingSettingsPage::formatListTile(const MyPdfPageFormat& format,
                                                   std::function<void()> action) {
    const MyPdfPageFormat current = service_.pageFormat.value().value_or(MyPdfPageFormat::a4);
    int position = 0;
    // The position is the format's index in the full list, so the third format gets 2, on the page
    // as in the sheet. A format that matches none keeps 0.
    const auto& values = MyPdfPageFormat::values();
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].second.sameValues(format)) position = int(i);
    PrintingTile::Look look;
    look.icon = AppIcons::Name::description;
    look.title = format.name();
    look.subtitle = format.cmSize();
    look.selected = current.equals(format);
    look.leftToRight = true;
    look.position = position;
    auto* tile = new PrintingTile(look);
    // The tile is its own context, so the connection and the action are gone when the tile is
    // deleted.
    connect(tile, &PrintingTile::tapped, tile, std::move(action));
    return tile;
}

PrintingTile* PrintingSettingsPage::printerListTile(std::function<void()> action, const Printer& printer) {
    const std::optional<Printer> selected = selectedPrinter();
    PrintingTile::Look look;
    look.icon = AppIcons::Name::print;
    look.title = printer.name;
    // A printer without a model shows its address instead, so the subtitle has something to tell
    // two printers apart.
    look.subtitle = printer.model.value_or(printer.url);
    if (printer.isDefault) look.badge = MyString::tr("System default");
    // Printers are matched by url alone, so the chosen one is still marked when its name or model
    // reads differently in the fetched list.
    look.selected = selected && selected->url == printer.url;
    // indexOf() gives -1 for a printer that is not in the list, as with a stored choice shown
    // before the list has come in; that becomes position 0.
    look.position = std::max<int>(0, int(printers_.indexOf(printer)));
    auto* tile = new PrintingTile(look);
    connect(tile, &PrintingTile::tapped, tile, std::move(action));
    return tile;
}

PrintingTile* PrintingSettingsPage::noPrinterListTile(std::function<void()> action) {
    PrintingTile::Look look;
    look.icon = AppIcons::Name::print;
    look.title = MyString::tr("No Printer is Selected");
    look.subtitle = MyString::tr("Pls select a printer");
    auto* tile = new PrintingTile(look);
    tile->setObjectName(QStringLiteral("noPrinterTile"));
    connect(tile, &PrintingTile::tapped, tile, std::move(action));
    return tile;
}

// Runs at construction, for each event of the printer setting, after the printers are loaded and
// on a language change. The bar shows waiting until the setting has a value, while a tile is
// present in either case.
void PrintingSettingsPage::showPrinterSection() {
    printerBar_->setWaiting(!printerSettled());
    clear(printerSlot_);
    const auto open = [this] { pickPrinter(); };
    const std::optional<Printer> selected = selectedPrinter();
    // Replaces the pointer to the tile just cleared, which must not be used any more.
    printerTile_ = selected ? printerListTile(open, *selected) : noPrinterListTile(open);
    printerSlot_->addWidget(printerTile_);
}

void PrintingSettingsPage::showFormatSection() {
    clear(formatSlot_);
    formatTile_ =
        formatListTile(service_.pageFormat.value().value_or(MyPdfPageFormat::a4), [this] { pickFormat(); });
    formatSlot_->addWidget(formatTile_);
}

// Opens the sheet and returns it. The sheet is new on each call, so it is filled from the current
// list and setting.
PrintingSheet* PrintingSettingsPage::pickPrinter() {
    PrintingSheet* sheet = printerSheet();
    sheet->openOver(this);
    return sheet;
}

PrintingSheet* PrintingSettingsPage::pickFormat() {
    PrintingSheet* sheet = formatSheet();
    sheet->openOver(this);
    return sheet;
}

// Builds and fills the sheet without opening it; pickPrinter() does that.
PrintingSheet* PrintingSettingsPage::printerSheet() {
    auto* sheet = new PrintingSheet(QStringLiteral("Pls select a printer"), this);
    sheet->setObjectName(QStringLiteral("printerSheet"));
    fillPrinterSheet(*sheet);
    // The sheet follows the printer setting while it is open.
    auto following = std::make_shared<engine::Subscription>(service_.printer.stream().listen(
        [this, sheet = QPointer<PrintingSheet>(sheet)](const std::optional<Printer>&) {
            if (sheet) fillPrinterSheet(*sheet);
        }));
    // The subscription is held by this connection through the shared pointer, so it lasts as long
    // as the sheet and is cancelled when the sheet is destroyed.
    connect(sheet, &QObject::destroyed, this, [following] { following->cancel(); });
    return sheet;
}

// Can run repeatedly on an open sheet: it clears the list first and builds the tiles anew, which
// moves the selection mark to the current printer.
void PrintingSettingsPage::fillPrinterSheet(PrintingSheet& sheet) {
    sheet.bar()->setWaiting(!printerSettled());
    sheet.clearList();
    if (printers_.isEmpty()) sheet.listLayout()->addWidget(noPrintersFound(ThemeService::baseTheme()));
    // Each action keeps its own copy of the printer, so it does not depend on printers_, which is
    // replaced as a whole when loading ends.
    for (const Printer& printer : std::as_const(printers_))
        sheet.listLayout()->addWidget(printerListTile(
            [this, printer, sheet = QPointer<PrintingSheet>(&sheet)] {
                // The sheet is accepted before the choice is stored. The page's tile is not
                // changed here: the new value comes back through the printer stream and
                // showPrinterSection() draws it.
                if (sheet) sheet->accept();
                service_.printer.add(printer);
            },
            printer));
    sheet.relayout();
}

PrintingSheet* PrintingSettingsPage::formatSheet() {
    auto* sheet = new PrintingSheet(QStringLiteral("Pls select a page size"), this);
    sheet->setObjectName(QStringLiteral("formatSheet"));
    fillFormatSheet(*sheet);
    // The formats do not depend on the printer, so an event of that setting only ends the waiting
    // state of the bar and leaves the tiles alone.
    auto following = std::make_shared<engine::Subscription>(service_.printer.stream().listen(
        [sheet = QPointer<PrintingSheet>(sheet)](const std::optional<Printer>&) {
            if (sheet) sheet->bar()->setWaiting(false);
        }));
    connect(sheet, &QObject::destroyed, this, [following] { following->cancel(); });
    return sheet;
}

// Unlike fillPrinterSheet() this does not clear the list first, so it is meant for a new sheet; a
// second call would add every format again.
void PrintingSettingsPage::fillFormatSheet(PrintingSheet& sheet) {
    sheet.bar()->setWaiting(!printerSettled());
    for (const auto& [name, format] : MyPdfPageFormat::values())
        sheet.listLayout()->addWidget(
            formatListTile(format, [this, format, sheet = QPointer<PrintingSheet>(&sheet)] {
                if (sheet) sheet->accept();
                // Reaches the page through the pageFormat stream, where showFormatSection() puts
                // the new format's tile in place.
                service_.pageFormat.add(format);
            }));
    sheet.relayout();
}

void PrintingSettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize can take the window across the border between the desktop and narrow layouts, which
    // changes the card's style.
    applyLook();
}

void PrintingSettingsPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        translate();
        // The badge and the texts for no printer are translated when the tile is made, so a new
        // language needs a new tile.
        showPrinterSection();
    }
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void PrintingSettingsPage::applyLook() {
    if (!formatLabel_) return;  // still being built
    const ThemeData theme = ThemeService::baseTheme();
    // The desktop shows a bordered card; narrow windows lay the list on the page itself.
    const QString cardStyle =
        desktop() ? QStringLiteral(
                        "QFrame#printingSettingsCard { background: %1; border: 1px solid %2;"
                        " border-radius: 24px; }")
                        .arg(theme.colors.surface.name(), theme.colors.border.name())
                  : QStringLiteral("QFrame#printingSettingsCard { background: %1; border: none; }")
                        .arg(theme.colors.background.name());
    // This runs on every resize, so a style sheet that is already in place is not set again; Qt
    // would otherwise work out the style of the card and its children each time.
    if (card_->styleSheet() != cardStyle) card_->setStyleSheet(cardStyle);
    QFont labelFont = theme.textStyle(TextStyleRole::titleSmall).font;
    for (QLabel* label : {printerLabel_, formatLabel_}) {
        label->setFont(labelFont);
        const QString sheet = QStringLiteral("color: %1;").arg(theme.colors.secondaryText.name());
        if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
    }
}

// Covers the texts that stay in place for the page's whole life. Texts inside tiles are set when
// the tiles are built.
void PrintingSettingsPage::translate() {
    if (!formatLabel_) return;
    title_->setText(PageName(PageName::printingSettings).trName());
    printerLabel_->setText(MyString::tr("Selected printer"));
    formatLabel_->setText(MyString::tr("Page size type"));
}
