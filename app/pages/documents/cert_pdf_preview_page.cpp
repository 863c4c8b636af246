#include "pages/documents/cert_pdf_preview_page.h"

#include <QDebug>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_build_context.h"
#include "extensions/my_string.h"
#include "pages/documents/cert_grid.h"
#include "pages/documents/document_language_menu.h"
#include "pages/documents/document_menu_box.h"
#include "pages/documents/orientation_switch.h"
#include "pages/documents/page_format_menu.h"
#include "pages/documents/pdf_preview_frame.h"
#include "pages/documents/pdf_preview_scaffold.h"
#include "pages/documents/pdf_preview_view.h"
#include "printing/certificate_printing_service_ext.h"
#include "printing/pdf/pdf_background.h"
#include "printing/pdf/pdf_error.h"
#include "printing/printers_selector.h"
#include "printing/printing_service.h"
#include "services/local_s.h"
#include "services/store_service.h"
#include "services/theme_service.h"
#include "utils/app_icons.h"

namespace {

QStringList idsOf(const RouterState& state) {
    QStringList ids;
    for (const QString& piece : state.queryParameter(QStringLiteral("reqIDs")).split(u','))
        if (!piece.trimmed().isEmpty()) ids << piece.trimmed();
    return ids;
}

}  // namespace

const QList<MyPdfPageFormat>& CertPdfPreviewPage::supportedFormats() {
    static const QList<MyPdfPageFormat> formats = {MyPdfPageFormat::a4, MyPdfPageFormat::a4.landscape(),
                                                   MyPdfPageFormat::a5, MyPdfPageFormat::a6.landscape(),
                                                   MyPdfPageFormat::a6};
    return formats;
}

CertPdfPreviewPage::CertPdfPreviewPage(const RouterState& state, QWidget* parent)
    : CertPdfPreviewPage(state, PrintingService::instance(), parent) {}

CertPdfPreviewPage::CertPdfPreviewPage(const RouterState& state, PrintingService& service, QWidget* parent)
    : QWidget(parent),
      service_(service),
      reqs_(state.extra.value<QList<ProductRequest>>()),
      reqIDs_(idsOf(state)),
      language_(LocalS::locale().value()),
      formats_(supportedFormats()) {
    setObjectName(QStringLiteral("CertPdfPreviewPage"));
    initPageFormat();

    scaffold_ = new PdfPreviewScaffold(QStringLiteral("PDF Preview"), storedFormat(), this);
    gridMenu_ = new DocumentMenuBox(45, [this] {
        QList<DocumentMenuEntry> entries;
        const int shown = CertPdfPageFormatExt::shownChoice(storedFormat(), service_.forceGridType.value());
        const QColor color = ThemeService::baseTheme().colors.onSurface;
        for (int choice : CertGrids::value(CertPdfPageFormatExt::grid(storedFormat()))) {
            const CertGrid grid = CertGrids::ofChoice(choice);
            entries.append({choice, MyString::tr(CertGrids::name(grid)),
                            AppIcons::icon(CertGrids::icon(grid), color, 24), choice == shown});
        }
        return entries;
    });
    gridMenu_->setObjectName(QStringLiteral("certGridMenu"));
    gridMenu_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    gridMenu_->setIconSize({22, 22});
    connect(gridMenu_, &DocumentMenuBox::chosen, this,
            [this](const QVariant& value) { chooseGrid(value.toInt()); });
    languageMenu_ = new DocumentLanguageMenu(language_);
    connect(languageMenu_, &DocumentLanguageMenu::languageChosen, this, &CertPdfPreviewPage::chooseLanguage);
    orientation_ = new OrientationSwitch(formats_, storedFormat());
    connect(orientation_, &OrientationSwitch::formatChosen, this, &CertPdfPreviewPage::chooseOrientation);
    formatMenu_ = new PageFormatMenu(formats_, storedFormat());
    connect(formatMenu_, &PageFormatMenu::formatChosen, this, &CertPdfPreviewPage::chooseFormat);
    scaffold_->setControls({gridMenu_, languageMenu_, orientation_, formatMenu_});

    QPointer<CertPdfPreviewPage> self(this);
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

QWidget* CertPdfPreviewPage::dialog(const MyBuildContext& context, const RouterState& state) {
    return PdfPreviewFrame::wrap(new CertPdfPreviewPage(state), context);
}

QSize CertPdfPreviewPage::sizeHint() const {
    const QSizeF screen = MyBuildContext(this).screenSize();
    return screen.isEmpty() ? QWidget::sizeHint() : screen.toSize();
}

bool CertPdfPreviewPage::loading() const {
    return scaffold_->busy();
}

MyPdfPageFormat CertPdfPreviewPage::storedFormat() const {
    return service_.pageFormat.value().value_or(MyPdfPageFormat::a4);
}

int CertPdfPreviewPage::storedGrid() const {
    return service_.forceGridType.value().value_or(0);
}

void CertPdfPreviewPage::initPageFormat() {
    if (const std::optional<MyPdfPageFormat> replacement = formats_.replacementFor(storedFormat()))
        service_.pageFormat.add(*replacement);
    const QList<int> allowed = CertGrids::value(CertPdfPageFormatExt::grid(storedFormat()));
    const std::optional<int> grid = service_.forceGridType.value();
    if (!grid || !allowed.contains(*grid)) service_.forceGridType.add(allowed.first());
    if (gridMenu_) refreshControls();
}

void CertPdfPreviewPage::rebuild(std::optional<QLocale> language) {
    const int run = ++run_;
    bytes_.reset();
    scaffold_->view()->clear();
    scaffold_->setBusy(true);
    engine::detach(build(this, run, language.value_or(language_)));
}

QCoro::Task<> CertPdfPreviewPage::build(QPointer<CertPdfPreviewPage> page, int run, QLocale language) {
    PrintingService& service = page->service_;
    try {
        QCoro::Task<> translating = service.loadLocale(language);
        co_await std::move(translating);
        // The document draws the fonts and the app logo: they are in first.
        QCoro::Task<> fonts = service.loadFont();
        co_await std::move(fonts);
        if (!page || !page->current(run)) co_return;
        QList<ProductRequest> requests = page->reqs_;
        if (requests.isEmpty()) {
            QCoro::Task<QList<ProductRequest>> reading = StoreService::getRequestsWithIDs(page->reqIDs_);
            requests = co_await std::move(reading);
            if (!page || !page->current(run)) co_return;
        }
        PdfDocument document = CertificatePrintingServiceExt(service).req2PDFCertificatePage(
            requests, page->storedGrid(), page->storedFormat(), language);
        QCoro::Task<QByteArray> saving = PdfBackground::save(std::move(document));
        const QByteArray bytes = co_await std::move(saving);
        if (page) page->settle(run, bytes, {});
    } catch (const std::exception& error) {
        qWarning().noquote() << "The certificates cannot be made:" << error.what();
        if (page) page->settle(run, std::nullopt, MyString::tr(QString::fromUtf8(error.what())));
    }
}

void CertPdfPreviewPage::settle(int run, std::optional<QByteArray> bytes, const QString& failure) {
    if (!current(run)) return;
    scaffold_->setBusy(false);
    if (bytes && scaffold_->view()->setBytes(*bytes)) {
        bytes_ = std::move(bytes);
        ++builds_;
    } else {
        scaffold_->view()->showFailure(MyString::tr("The document cannot be made") + QStringLiteral("\n") +
                                       failure);
    }
    emit documentSettled();
}

QCoro::Task<> CertPdfPreviewPage::learnPrinterCapability(QPointer<CertPdfPreviewPage> page) {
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

void CertPdfPreviewPage::chooseGrid(int choice) {
    service_.forceGridType.add(choice);
    initPageFormat();
    refreshControls();
    rebuild();
}

void CertPdfPreviewPage::chooseLanguage(const QLocale& language) {
    language_ = language;
    refreshControls();
    rebuild();
}

void CertPdfPreviewPage::chooseOrientation(const MyPdfPageFormat& turned) {
    scaffold_->view()->setPageFormat(turned);
    service_.pageFormat.add(turned);
    refreshControls();
    rebuild();
}

void CertPdfPreviewPage::chooseFormat(const MyPdfPageFormat& paper) {
    const MyPdfPageFormat turned =
        scaffold_->view()->currentPageLandscape() ? paper.landscape() : paper.portrait();
    service_.pageFormat.add(turned);
    initPageFormat();
    scaffold_->view()->setPageFormat(storedFormat());
    refreshControls();
    rebuild();
}

QCoro::Task<> CertPdfPreviewPage::print() {
    // Input is held off while the bytes are made; a press before the first ones has nothing to print.
    if (loading()) co_return;
    CertificatePrintingServiceExt certificates(service_);
    if (canManagePrinters_.value_or(false)) {
        QCoro::Task<> printing =
            certificates.directPrintProductRequestCertaficate(reqs_, bytes_, storedGrid());
        co_await std::move(printing);
    } else {
        QCoro::Task<> printing =
            certificates.layoutPrintProductRequestCertaficate(reqs_, bytes_, storedGrid());
        co_await std::move(printing);
    }
}

QCoro::Task<> CertPdfPreviewPage::printFrom(QPointer<CertPdfPreviewPage> page) {
    if (!page) co_return;
    QCoro::Task<> printing = page->print();
    co_await std::move(printing);
}

QCoro::Task<> CertPdfPreviewPage::share() {
    if (loading()) co_return;
    QCoro::Task<> sharing =
        CertificatePrintingServiceExt(service_).shareProductRequestCertaficate(reqs_, bytes_, storedGrid());
    co_await std::move(sharing);
}

void CertPdfPreviewPage::refreshControls() {
    const MyPdfPageFormat format = storedFormat();
    const ThemeData theme = ThemeService::baseTheme();
    const int shown = CertPdfPageFormatExt::shownChoice(format, service_.forceGridType.value());
    const CertGrid grid = CertGrids::ofChoice(shown);
    gridMenu_->setIcon(AppIcons::icon(CertGrids::icon(grid), theme.colors.onSurface, 22));
    gridMenu_->setToolTip(MyString::tr(CertGrids::name(grid)));
    languageMenu_->setLanguage(language_);
    orientation_->setCurrent(format);
    formatMenu_->setCurrent(format);
    shareButton_->setIcon(AppIcons::icon(AppIcons::Name::share, theme.colors.onSurface, 24));
    shareButton_->setToolTip(MyString::tr("Share"));
}

void CertPdfPreviewPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refreshControls();
}
