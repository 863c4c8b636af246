/*
 * Adds a certificates-per-page menu to the PDF preview and passes the choice to building, printing
 * and sharing. The choice lives in the printing service's forceGridType, not in the page, so every
 * step reads it from there. Choosing a grid stores it, has initPageFormat() check it against the
 * paper, and then rebuilds the document. The menu and its button both go through shownChoice(), so
 * they agree on the current entry.
 */
#include "pages/documents/cert_pdf_preview_page.h"

#include "extensions/my_string.h"
#include "pages/documents/cert_grid.h"
#include "pages/documents/document_menu_box.h"
#include "pages/documents/pdf_preview_frame.h"
#include "printing/certificate_printing_service_ext.h"
#include "printing/printing_service.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

const QList<MyPdfPageFormat>& CertPdfPreviewPage::supportedFormats() {
    static const QList<MyPdfPageFormat> formats = {MyPdfPageFormat::a4, MyPdfPageFormat::a4.landscape(),
                                                   MyPdfPageFormat::a5, MyPdfPageFormat::a6.landscape(),
                                                   MyPdfPageFormat::a6};
    return formats;
}

CertPdfPreviewPage::CertPdfPreviewPage(const RouterState& state, QWidget* parent)
    : CertPdfPreviewPage(state, PrintingService::instance(), parent) {}

CertPdfPreviewPage::CertPdfPreviewPage(const RouterState& state, PrintingService& service, QWidget* parent)
    : PdfPreviewPage(state, service, supportedFormats(), parent) {
    setObjectName(QStringLiteral("CertPdfPreviewPage"));
    // Settles the stored paper and grid before the menu is made and start() is called.
    initPageFormat();

    gridMenu_ = new DocumentMenuBox(45, [this] {
        QList<DocumentMenuEntry> entries;
        // Read on each call, so the entries follow the paper in use. With A5 and a stored 7, the
        // allowed choices are 0 to 3 and the automatic entry is marked. The this-> is needed
        // because the constructor's parameter has the same name as the method.
        const int shown =
            CertPdfPageFormatExt::shownChoice(storedFormat(), this->service().forceGridType.value());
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
    // Comes last because it is handed the finished menu.
    start(QStringLiteral("PDF Preview"), {gridMenu_});
}

QWidget* CertPdfPreviewPage::dialog(const MyBuildContext& context, const RouterState& state) {
    return PdfPreviewFrame::wrap(new CertPdfPreviewPage(state), context);
}

int CertPdfPreviewPage::storedGrid() const {
    // Nothing stored counts as 0, automatic. The value is not checked against the paper here;
    // initPageFormat() does that.
    return service().forceGridType.value().value_or(0);
}

void CertPdfPreviewPage::initPageFormat() {
    // Runs first, so that the grid is checked against the format the base class leaves stored.
    PdfPreviewPage::initPageFormat();
    const QList<int> allowed = CertGrids::value(CertPdfPageFormatExt::grid(storedFormat()));
    const std::optional<int> grid = service().forceGridType.value();
    // Going from A4 landscape with 7 to A4 portrait, which allows 0, 1, 2, 3 and 5, stores 0. A
    // choice that still fits is kept.
    if (!grid || !allowed.contains(*grid)) service().forceGridType.add(allowed.first());
    refreshControls();
}

void CertPdfPreviewPage::chooseGrid(int choice) {
    // Stored unchecked; initPageFormat() then replaces a choice the paper does not allow. Both
    // must come before rebuild(), because makeDocument() takes the grid from the service.
    service().forceGridType.add(choice);
    initPageFormat();
    rebuild();
}

PdfDocument CertPdfPreviewPage::makeDocument(const QList<ProductRequest>& requests, const QLocale& language) {
    return CertificatePrintingServiceExt(service()).req2PDFCertificatePage(requests, storedGrid(),
                                                                           storedFormat(), language);
}

QCoro::Task<> CertPdfPreviewPage::printDocument(bool direct) {
    // A local of the coroutine, so it stays alive while the printing below is awaited.
    CertificatePrintingServiceExt certificates(service());
    // Both branches hand over the same requests, bytes and grid; they differ in the service call
    // alone. A failure of the task is thrown again by co_await and so reaches whoever awaits this
    // method.
    if (direct) {
        QCoro::Task<> printing =
            certificates.directPrintProductRequestCertaficate(reqs(), bytes(), storedGrid());
        co_await std::move(printing);
    } else {
        QCoro::Task<> printing =
            certificates.layoutPrintProductRequestCertaficate(reqs(), bytes(), storedGrid());
        co_await std::move(printing);
    }
}

QCoro::Task<> CertPdfPreviewPage::shareDocument() {
    QCoro::Task<> sharing = CertificatePrintingServiceExt(service()).shareProductRequestCertaficate(
        reqs(), bytes(), storedGrid());
    co_await std::move(sharing);
}

QString CertPdfPreviewPage::failureText(const std::exception& error) const {
    return MyString::tr(QString::fromUtf8(error.what()));
}

void CertPdfPreviewPage::refreshOwnControls() {
    // Uses the choice as the menu would mark it, not the raw stored one, so the button's icon
    // matches the marked entry.
    const int shown = CertPdfPageFormatExt::shownChoice(storedFormat(), service().forceGridType.value());
    const CertGrid grid = CertGrids::ofChoice(shown);
    gridMenu_->setIcon(AppIcons::icon(CertGrids::icon(grid), ThemeService::baseTheme().colors.onSurface, 22));
    gridMenu_->setToolTip(MyString::tr(CertGrids::name(grid)));
}
