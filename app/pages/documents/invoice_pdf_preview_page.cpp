#include "pages/documents/invoice_pdf_preview_page.h"

#include <QDebug>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_build_context.h"
#include "extensions/my_string.h"
#include "pages/documents/document_language_menu.h"
#include "pages/documents/orientation_switch.h"
#include "pages/documents/page_format_menu.h"
#include "pages/documents/pdf_preview_frame.h"
#include "pages/documents/pdf_preview_scaffold.h"
#include "pages/documents/pdf_preview_view.h"
#include "printing/invoice_printing_service_ext.h"
#include "printing/pdf/pdf_background.h"
#include "printing/printers_selector.h"
#include "printing/printing_service.h"
#include "services/local_s.h"
#include "services/store_service.h"
#include "services/theme_service.h"
#include "utils/app_icons.h"

namespace {

// The ids of "reqIDs", each trimmed, empty pieces left out.
QStringList invoiceRequestIds(const RouterState& state) {
    QStringList ids;
    for (const QString& piece : state.queryParameter(QStringLiteral("reqIDs")).split(u','))
        if (!piece.trimmed().isEmpty()) ids << piece.trimmed();
    return ids;
}

}  // namespace

const QList<MyPdfPageFormat>& InvoicePdfPreviewPage::supportedFormats() {
    static const QList<MyPdfPageFormat> formats = {MyPdfPageFormat::a4};
    return formats;
}

InvoicePdfPreviewPage::InvoicePdfPreviewPage(const RouterState& state, QWidget* parent)
    : InvoicePdfPreviewPage(state, PrintingService::instance(), parent) {}

InvoicePdfPreviewPage::InvoicePdfPreviewPage(const RouterState& state, PrintingService& service,
                                             QWidget* parent)
    : QWidget(parent),
      service_(service),
      reqs_(state.extra.value<QList<ProductRequest>>()),
      reqIDs_(invoiceRequestIds(state)),
      // Only the exact text "true" asks for the proforma invoice.
      isProforma_(state.queryParameter(QStringLiteral("proforma_invoice")) == QStringLiteral("true")),
      language_(LocalS::locale().value()),
      formats_(supportedFormats()) {
    setObjectName(QStringLiteral("InvoicePdfPreviewPage"));
    initPageFormat();

    scaffold_ = new PdfPreviewScaffold(QStringLiteral("Invoice PDF Preview"), storedFormat(), this);
    languageMenu_ = new DocumentLanguageMenu(language_);
    connect(languageMenu_, &DocumentLanguageMenu::languageChosen, this,
            &InvoicePdfPreviewPage::chooseLanguage);
    orientation_ = new OrientationSwitch(formats_, storedFormat());
    connect(orientation_, &OrientationSwitch::formatChosen, this, &InvoicePdfPreviewPage::chooseOrientation);
    formatMenu_ = new PageFormatMenu(formats_, storedFormat());
    connect(formatMenu_, &PageFormatMenu::formatChosen, this, &InvoicePdfPreviewPage::chooseFormat);
    scaffold_->setControls({languageMenu_, orientation_, formatMenu_});
    // A format the preview turns to becomes the stored one.
    connect(scaffold_->view(), &PdfPreviewView::pageFormatChanged, this,
            [this](const MyPdfPageFormat& format) { service_.pageFormat.add(format); });

    QPointer<InvoicePdfPreviewPage> self(this);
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
    refreshControls();

    engine::detach(learnPrinterCapability(self));
    // Not waited for here: the build waits for what it needs.
    engine::detach(service_.loadFont());
    rebuild();
}

QWidget* InvoicePdfPreviewPage::dialog(const MyBuildContext& context, const RouterState& state) {
    return PdfPreviewFrame::wrap(new InvoicePdfPreviewPage(state), context);
}

QSize InvoicePdfPreviewPage::sizeHint() const {
    const QSizeF screen = MyBuildContext(this).screenSize();
    return screen.isEmpty() ? QWidget::sizeHint() : screen.toSize();
}

bool InvoicePdfPreviewPage::loading() const {
    return scaffold_->busy();
}

MyPdfPageFormat InvoicePdfPreviewPage::storedFormat() const {
    return service_.pageFormat.value().value_or(MyPdfPageFormat::a4);
}

void InvoicePdfPreviewPage::initPageFormat() {
    if (const std::optional<MyPdfPageFormat> replacement = formats_.replacementFor(storedFormat()))
        service_.pageFormat.add(*replacement);
    if (formatMenu_) refreshControls();
}

void InvoicePdfPreviewPage::rebuild(std::optional<QLocale> language) {
    const int run = ++run_;
    bytes_.reset();
    scaffold_->view()->clear();
    scaffold_->setBusy(true);
    engine::detach(build(this, run, language.value_or(language_)));
}

QCoro::Task<> InvoicePdfPreviewPage::build(QPointer<InvoicePdfPreviewPage> page, int run, QLocale language) {
    PrintingService& service = page->service_;
    try {
        QCoro::Task<> translating = service.loadLocale(language);
        co_await std::move(translating);
        // The document draws the fonts and the logos: they are in first.
        QCoro::Task<> fonts = service.loadFont();
        co_await std::move(fonts);
        if (!page || !page->current(run)) co_return;
        QList<ProductRequest> requests = page->reqs_;
        if (requests.isEmpty()) {
            QCoro::Task<QList<ProductRequest>> reading = StoreService::getRequestsWithIDs(page->reqIDs_);
            requests = co_await std::move(reading);
            if (!page || !page->current(run)) co_return;
        }
        PdfDocument document = InvoicePrintingServiceExt::req2PDFInvoicePage(
            service, requests, page->storedFormat(), page->isProforma_, language);
        QCoro::Task<QByteArray> saving = PdfBackground::save(std::move(document));
        const QByteArray bytes = co_await std::move(saving);
        if (page) page->settle(run, bytes, {});
    } catch (const std::exception& error) {
        qWarning().noquote() << "The invoice cannot be made:" << error.what();
        if (page) page->settle(run, std::nullopt, QString::fromUtf8(error.what()));
    }
}

void InvoicePdfPreviewPage::settle(int run, std::optional<QByteArray> bytes, const QString& failure) {
    if (!current(run)) return;
    scaffold_->setBusy(false);
    if (bytes && scaffold_->view()->setBytes(*bytes)) {
        bytes_ = std::move(bytes);
        ++builds_;
    } else {
        QString message = MyString::tr(QStringLiteral("The document cannot be made"));
        if (!failure.isEmpty()) message += QStringLiteral("\n") + failure;
        scaffold_->view()->showFailure(message);
    }
    emit documentSettled();
}

QCoro::Task<> InvoicePdfPreviewPage::learnPrinterCapability(QPointer<InvoicePdfPreviewPage> page) {
    PrintingService& service = page->service_;
    bool can = false;
    try {
        QCoro::Task<bool> asking = service.canManagePrinters();
        can = co_await std::move(asking);
    } catch (const std::exception& error) {
        qWarning().noquote() << "The printers' capabilities are unknown:" << error.what();
    }
    if (page) page->canManagePrinters_ = can;
}

void InvoicePdfPreviewPage::chooseLanguage(const QLocale& language) {
    language_ = language;
    refreshControls();
    rebuild();
}

void InvoicePdfPreviewPage::chooseOrientation(const MyPdfPageFormat& turned) {
    scaffold_->view()->setPageFormat(turned);
    service_.pageFormat.add(turned);
    refreshControls();
    rebuild();
}

void InvoicePdfPreviewPage::chooseFormat(const MyPdfPageFormat& paper) {
    const MyPdfPageFormat turned =
        scaffold_->view()->currentPageLandscape() ? paper.landscape() : paper.portrait();
    service_.pageFormat.add(turned);
    initPageFormat();
    scaffold_->view()->setPageFormat(storedFormat());
    refreshControls();
    rebuild();
}

QCoro::Task<> InvoicePdfPreviewPage::print() {
    // Input is held off while the bytes are made; a press before the first ones has nothing to print.
    if (loading()) co_return;
    if (canManagePrinters_.value_or(false)) {
        QCoro::Task<> printing =
            InvoicePrintingServiceExt::directPrintProductRequestInvoice(service_, reqs_, bytes_, isProforma_);
        co_await std::move(printing);
    } else {
        QCoro::Task<> printing =
            InvoicePrintingServiceExt::layoutPrintProductRequestInvoice(service_, reqs_, bytes_, isProforma_);
        co_await std::move(printing);
    }
}

QCoro::Task<> InvoicePdfPreviewPage::printFrom(QPointer<InvoicePdfPreviewPage> page) {
    if (!page) co_return;
    QCoro::Task<> printing = page->print();
    co_await std::move(printing);
}

QCoro::Task<> InvoicePdfPreviewPage::share() {
    if (loading()) co_return;
    QCoro::Task<> sharing =
        InvoicePrintingServiceExt::shareProductRequestInvoice(service_, reqs_, bytes_, isProforma_);
    co_await std::move(sharing);
}

void InvoicePdfPreviewPage::refreshControls() {
    const MyPdfPageFormat format = storedFormat();
    const ThemeData theme = ThemeService::baseTheme();
    languageMenu_->setLanguage(language_);
    orientation_->setCurrent(format);
    formatMenu_->setCurrent(format);
    shareButton_->setIcon(AppIcons::icon(AppIcons::Name::share, theme.colors.onSurface, 24));
    shareButton_->setToolTip(MyString::tr("Share"));
}

void InvoicePdfPreviewPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refreshControls();
}
