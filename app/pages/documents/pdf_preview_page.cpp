/*
 * Carries a preview from the route to finished bytes. Each choice of language, orientation or
 * paper ends in rebuild, which drops the old bytes, numbers a new run and starts build; build
 * loads what the document needs, has the subclass make it and hands the result to settle. Only the
 * newest run may settle, so a slow earlier one cannot replace a later choice. The page can be
 * deleted while a coroutine waits, so the static ones hold it by QPointer and test it after
 * waiting. The paper lives in the printing service, the language in the page.
 */
#include "pages/documents/pdf_preview_page.h"

#include <QDebug>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "pages/documents/document_language_menu.h"
#include "pages/documents/orientation_switch.h"
#include "pages/documents/page_format_menu.h"
#include "pages/documents/pdf_preview_scaffold.h"
#include "pages/documents/pdf_preview_view.h"
#include "printing/pdf/pdf_background.h"
#include "printing/pdf/pdf_document.h"
#include "printing/printers_selector.h"
#include "printing/printing_service.h"
#include "services/store_service.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "utils/local_s.h"
#include "widgets/theme_service.h"

namespace {

// The ids of "reqIDs", each trimmed, empty pieces left out.
QStringList requestIdsOf(const RouterState& state) {
    // A value of "4, ,7 " gives the ids 4 and 7.
    QStringList ids;
    for (const QString& piece : state.queryParameter(QStringLiteral("reqIDs")).split(u','))
        if (!piece.trimmed().isEmpty()) ids << piece.trimmed();
    return ids;
}

}  // namespace

// Sets up the state only. The widgets stay null until start, so loading and rebuild must not be
// called before it.
PdfPreviewPage::PdfPreviewPage(const RouterState& state, PrintingService& service,
                               const QList<MyPdfPageFormat>& formats, QWidget* parent)
    : QWidget(parent),
      service_(service),
      reqs_(state.extra.value<QList<ProductRequest>>()),
      reqIDs_(requestIdsOf(state)),
      language_(LocalS::locale().value()),
      formats_(formats) {}

// This belongs in the subclass's constructor and not in this class's own, because the rebuild at
// its end can reach makeDocument, which is pure virtual until the subclass is under construction.
void PdfPreviewPage::start(const QString& title, const QList<QWidget*>& ownControls) {
    scaffold_ = new PdfPreviewScaffold(title, storedFormat(), this);
    languageMenu_ = new DocumentLanguageMenu(language_);
    connect(languageMenu_, &DocumentLanguageMenu::languageChosen, this, &PdfPreviewPage::chooseLanguage);
    orientation_ = new OrientationSwitch(formats_, storedFormat());
    connect(orientation_, &OrientationSwitch::formatChosen, this, &PdfPreviewPage::chooseOrientation);
    formatMenu_ = new PageFormatMenu(formats_, storedFormat());
    connect(formatMenu_, &PageFormatMenu::formatChosen, this, &PdfPreviewPage::chooseFormat);
    scaffold_->setControls(ownControls + QList<QWidget*>{languageMenu_, orientation_, formatMenu_});

    QPointer<PdfPreviewPage> self(this);
    // The callback holds a guarded pointer, so a print asked for after the page is gone ends in
    // printFrom without touching it.
    printers_ = new PrintersSelector([self] { return printFrom(self); }, service_);
    scaffold_->addAction(printers_);
    shareButton_ = new QToolButton();
    shareButton_->setObjectName(QStringLiteral("pdfPreviewShare"));
    shareButton_->setAutoRaise(true);
    shareButton_->setFixedSize(40, 40);
    shareButton_->setIconSize({24, 24});
    connect(shareButton_, &QToolButton::clicked, this, [this] { engine::detach(share()); });
    scaffold_->addAction(shareButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
    // Gives the share button its icon and tooltip, which are set nowhere else.
    refreshControls();

    engine::detach(learnPrinterCapability(self));
    // Not waited for here: the build waits for what it needs.
    engine::detach(service_.loadFont());
    rebuild();
}

QSize PdfPreviewPage::sizeHint() const {
    const QSizeF screen = MyBuildContext(this).screenSize();
    return screen.isEmpty() ? QWidget::sizeHint() : screen.toSize();
}

bool PdfPreviewPage::loading() const {
    return scaffold_->busy();
}

MyPdfPageFormat PdfPreviewPage::storedFormat() const {
    return service_.pageFormat.value().value_or(MyPdfPageFormat::a4);
}

void PdfPreviewPage::initPageFormat() {
    if (const std::optional<MyPdfPageFormat> replacement = formats_.replacementFor(storedFormat()))
        service_.pageFormat.add(*replacement);
}

// A language passed in serves this run only: language_ and the menu keep theirs, and the next
// plain rebuild goes back to them.
void PdfPreviewPage::rebuild(std::optional<QLocale> language) {
    const int run = ++run_;
    bytes_.reset();
    scaffold_->view()->clear();
    // Busy is set before build starts, since build may run to its end without suspending and
    // settle would then already have cleared it.
    scaffold_->setBusy(true);
    engine::detach(build(this, run, language.value_or(language_)));
}

QCoro::Task<> PdfPreviewPage::build(QPointer<PdfPreviewPage> page, int run, QLocale language) {
    // Taken before the first wait, while the page surely exists, so the loading calls need not go
    // through the page.
    PrintingService& service = page->service_;
    try {
        QCoro::Task<> translating = service.loadLocale(language);
        co_await std::move(translating);
        // The document draws the fonts and the logos: they are in first.
        QCoro::Task<> fonts = service.loadFont();
        co_await std::move(fonts);
        // After a wait the page may be gone or a newer run begun. A run that stops here leaves the
        // view alone and sends no documentSettled, as the newer run will settle.
        if (!page || !page->current(run)) co_return;
        QList<ProductRequest> requests = page->reqs_;
        // Requests that came with the route are used as they are; the ids are looked up only when
        // there are none.
        if (requests.isEmpty()) {
            QCoro::Task<QList<ProductRequest>> reading = StoreService::getRequestsWithIDs(page->reqIDs_);
            requests = co_await std::move(reading);
            if (!page || !page->current(run)) co_return;
        }
        QCoro::Task<QByteArray> saving = PdfBackground::save(page->makeDocument(requests, language));
        const QByteArray bytes = co_await std::move(saving);
        // Only the page is tested here because settle checks the run number itself, for failures
        // as well.
        if (page) page->settle(run, bytes, {});
    } catch (const std::exception& error) {
        qWarning().noquote() << "The document cannot be made:" << error.what();
        if (page) page->settle(run, std::nullopt, page->failureText(error));
    }
}

QString PdfPreviewPage::failureText(const std::exception& error) const {
    return QString::fromUtf8(error.what());
}

void PdfPreviewPage::settle(int run, std::optional<QByteArray> bytes, const QString& failure) {
    if (!current(run)) return;
    scaffold_->setBusy(false);
    // Bytes that the view refuses end as a failure too, with the general message alone. Since
    // rebuild has emptied bytes_, it holds only a document that the view has accepted.
    if (bytes && scaffold_->view()->setBytes(*bytes)) {
        bytes_ = std::move(bytes);
        ++builds_;
    } else {
        QString message = MyString::tr(QStringLiteral("The document cannot be made"));
        if (!failure.isEmpty()) message += QStringLiteral("\n") + failure;
        scaffold_->view()->showFailure(message);
    }
    // Sent for success and failure alike, after the bytes and the count are in place, so a
    // listener can read them at once.
    emit documentSettled();
}

QCoro::Task<> PdfPreviewPage::learnPrinterCapability(QPointer<PdfPreviewPage> page) {
    PrintingService& service = page->service_;
    bool can = false;
    try {
        QCoro::Task<bool> asking = service.canManagePrinters();
        can = co_await std::move(asking);
    } catch (const std::exception& error) {
        qWarning().noquote() << "The printers' capabilities are unknown:" << error.what();
    }
    // A question that failed counts as no, and until the answer arrives print takes no as well, so
    // both cases go through the print dialog.
    if (page) page->canManagePrinters_ = can;
}

void PdfPreviewPage::chooseLanguage(const QLocale& language) {
    language_ = language;
    refreshControls();
    rebuild();
}

void PdfPreviewPage::chooseOrientation(const MyPdfPageFormat& turned) {
    scaffold_->view()->setPageFormat(turned);
    // The switch offers only turned formats that are accepted, so this one is stored without the
    // correction chooseFormat makes.
    service_.pageFormat.add(turned);
    refreshControls();
    rebuild();
}

void PdfPreviewPage::chooseFormat(const MyPdfPageFormat& paper) {
    // The menu lists papers without regard to the preview's orientation, so the paper is turned to
    // match the page now in view.
    const MyPdfPageFormat turned =
        scaffold_->view()->currentPageLandscape() ? paper.landscape() : paper.portrait();
    service_.pageFormat.add(turned);
    // The turned paper may not be an accepted format, even though the listed one is. The stored
    // setting is corrected first and then read again, so that the view, the controls and the
    // document agree on it.
    initPageFormat();
    scaffold_->view()->setPageFormat(storedFormat());
    refreshControls();
    rebuild();
}

QCoro::Task<> PdfPreviewPage::print() {
    // Input is held off while the bytes are made; a press before the first ones has nothing to print.
    if (loading()) co_return;
    // Loading also ends after a failed build, so printDocument can be reached while bytes() is
    // none.
    QCoro::Task<> printing = printDocument(canManagePrinters_.value_or(false));
    co_await std::move(printing);
}

QCoro::Task<> PdfPreviewPage::printFrom(QPointer<PdfPreviewPage> page) {
    if (!page) co_return;
    QCoro::Task<> printing = page->print();
    co_await std::move(printing);
}

QCoro::Task<> PdfPreviewPage::share() {
    if (loading()) co_return;
    // Sharing can outlast the page, so the guard is taken before the wait and decides whether a
    // banner can still be shown.
    const QPointer<PdfPreviewPage> page(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> sharing = shareDocument();
        co_await std::move(sharing);
    } catch (...) {
        failure = std::current_exception();
    }
    // A share that could not be made is said, not only logged.
    if (failure && page) CustomBanner::showFailure(page, failure);
}

void PdfPreviewPage::refreshControls() {
    // Called while the subclass sets its own state up, before the shared controls exist.
    if (!formatMenu_) return;
    // The orientation and the paper are both read from the one stored format. Their setCurrent
    // calls send no signal, so a refresh does not set off another rebuild through them.
    const MyPdfPageFormat format = storedFormat();
    const ThemeData theme = ThemeService::baseTheme();
    refreshOwnControls();
    languageMenu_->setLanguage(language_);
    orientation_->setCurrent(format);
    formatMenu_->setCurrent(format);
    shareButton_->setIcon(AppIcons::icon(AppIcons::Name::share, theme.colors.onSurface, 24));
    shareButton_->setToolTip(MyString::tr("Share"));
}

void PdfPreviewPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The tooltip depends on the language and the icon is drawn in a theme colour, so either
    // change needs a refresh; the document itself is not made again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refreshControls();
}
