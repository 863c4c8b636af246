/*
 * Turns product requests into certificate pages and hands them to the printing service to be
 * shared or printed. The share and print calls wrap the requests in a print document whose build
 * callback, given a page format, loads the fonts, lays out the pages and saves them as bytes. The
 * paper and the number of requests pick a layout, one routine cuts the list into pages, and
 * another builds the single certificate for a cell. Fonts, translator, store logo and stored page
 * format come from the service, so its fonts must be loaded before pages are built.
 */
#include "printing/certificate_printing_service_ext.h"

#include <QStringList>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/calendar_duration.h"
#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "models/product_request.h"
#include "printing/pdf/pdf_background.h"
#include "printing/pdf/pdf_container.h"
#include "printing/pdf/pdf_divider.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_image.h"
#include "printing/pdf/pdf_page.h"
#include "printing/pdf/pdf_qr_code.h"
#include "printing/pdf/pdf_table.h"
#include "printing/pdf/pdf_widget_ext.h"
#include "printing/print_document.h"
#include "printing/printing_service.h"
#include "services/theme_colors.h"
#include "shared/loading_logo.h"
#include "utils/app_settings.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"
#include "utils/translator.h"

namespace {

const QColor kRuleGrey(0xE0E0E0);
const QColor kHeaderShade(0xEEEEEE);
const QColor kCodeGrey(0x616161);
const QColor kNoteGrey(0x9E9E9E);
// The product's own name, the same in every language.
const QString kProductName = QStringLiteral("Tavok Quilm");

// The sizes of one certificate in one of its two type sizes.
struct CertificateType {
    double base;
    double logo;
    double storeName;
    double title;
    double code;
    double productName;
    double notes;

    // The values follow the order of the fields above, so a new field needs its number at the same
    // place in both lists.
    static CertificateType of(bool small) {
        return small ? CertificateType{7, 25, 11, 13, 10, 9, 5.5} : CertificateType{8, 30, 12, 14, 12, 10, 6};
    }
};

PdfTextStyle style(double size, bool bold = false, QColor color = Qt::black) {
    PdfTextStyle result;
    result.fontSize = size;
    if (bold) result.fontWeight = QFont::Bold;
    result.color = color;
    return result;
}

// A quantity as stored: an integer without decimals, a decimal in its
// shortest form with its point kept (2.0, 2.5).
QString plainNumber(const Number& number) {
    if (number.isInteger()) return QString::number(number.integer());
    QString text = QString::number(number.decimal(), 'g', QLocale::FloatingPointShortest);
    // The shortest form of 2.0 is "2", which gets its ".0" back here. Text with an exponent, such
    // as 1e+20, and the words nan and inf hold one of the tested letters and stay as they are.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

// A phone number the formatter cannot read prints as it is stored.
QString printedPhone(const QString& phone) {
    try {
        return MyString::formatPhone(phone);
    } catch (const std::exception&) {
        return phone;
    }
}

QLocale documentLocale(std::optional<QLocale> locale) {
    return locale.value_or(LocalS::locale().value());
}

// The work behind a print document's build callback. The parameters are taken by value because the
// coroutine outlives the call that starts it; the service is only pointed to and must stay alive
// until the bytes are returned.
QCoro::Task<QByteArray> buildCertificates(PrintingService* service, QList<ProductRequest> requests, int grid,
                                          MyPdfPageFormat format) {
    // The fonts and the app logo are in before the pages are laid out.
    QCoro::Task<> loading = service->loadFont();
    co_await std::move(loading);
    // Read after the wait, so a language changed while the fonts were loading is the one the pages
    // use.
    const QLocale locale = service->localManager->loader().currentLocale().value_or(LocalS::locale().value());
    PdfDocument document =
        CertificatePrintingServiceExt(*service).req2PDFCertificatePage(requests, grid, format, locale);
    QCoro::Task<QByteArray> saving = PdfBackground::save(std::move(document));
    QByteArray bytes = co_await std::move(saving);
    co_return bytes;
}

}  // namespace

// Fills in the document's properties, then lets the paper choose the page builder. It runs
// straight through and waits for nothing, so the caller must have the fonts loaded first, as
// buildCertificates does.
PdfDocument CertificatePrintingServiceExt::req2PDFCertificatePage(const QList<ProductRequest>& requests,
                                                                  int grid, const PdfPageFormat& format,
                                                                  std::optional<QLocale> locale) {
    const QLocale language = documentLocale(locale);
    // The preview loaded the language already; the translator only learns it again.
    engine::detach(service_.loadLocale(language));
    const Translator& translator = *service_.localManager;
    QStringList codes;
    for (const ProductRequest& request : requests) codes << request.displayCode();
    const QString joined = codes.join(QStringLiteral(", "));
    // Two requests with the codes A1 and A2 give the translated document name followed by "_A1,
    // A2".
    const QString title = MyTranslator::tr(translator, kDocumentName) + '_' + joined;
    const QString appTitle = MyTranslator::tr(translator, QStringLiteral("title"));
    PdfDocument document({.title = title,
                          .author = appTitle,
                          .subject = title,
                          .keywords = QStringLiteral("Inspection Certificate_") + joined +
                                      QStringLiteral(", Order, Request, Tavok Quilm, ") + appTitle,
                          .creator = MyTranslator::tr(translator, QStringLiteral("logo"))});
    const std::optional<CertificatePageLayout::Paper> paper = CertificatePageLayout::paperOf(format);
    // With no requests or an unsupported paper the caller gets a document that has its properties
    // but no pages.
    if (requests.isEmpty() || !paper) return document;
    switch (*paper) {
        case CertificatePageLayout::Paper::a4:
            pageA4Builder(requests, format, language, document, grid);
            break;
        case CertificatePageLayout::Paper::a5:
            pageA5Builder(requests, format, language, document, grid);
            break;
        case CertificatePageLayout::Paper::a6:
            pageA6Builder(requests, format, language, document, grid);
            break;
    }
    return document;
}

// The layout is chosen once from the length of the whole list, not page by page. Seven requests on
// a portrait page with grid 0 give two pages of two by three, the second with one certificate and
// five blank cells.
void CertificatePrintingServiceExt::pageA4Builder(const QList<ProductRequest>& requests,
                                                  const PdfPageFormat& format, const QLocale& locale,
                                                  PdfDocument& document, int grid) {
    addPages(requests, format, locale, document,
             CertificatePageLayout::a4(format, int(requests.size()), grid), grid);
}

void CertificatePrintingServiceExt::pageA5Builder(const QList<ProductRequest>& requests,
                                                  const PdfPageFormat& format, const QLocale& locale,
                                                  PdfDocument& document, int grid) {
    addPages(requests, format, locale, document,
             CertificatePageLayout::a5(format, int(requests.size()), grid), grid);
}

// The layout for this paper does not depend on the orientation, so the format goes only to
// addPages, for the page's size.
void CertificatePrintingServiceExt::pageA6Builder(const QList<ProductRequest>& requests,
                                                  const PdfPageFormat& format, const QLocale& locale,
                                                  PdfDocument& document, int grid) {
    addPages(requests, format, locale, document, CertificatePageLayout::a6(int(requests.size()), grid), grid);
}

// Shared by the three papers: cuts the list into groups of one page each and builds the content in
// one of three forms, depending on the layout. The size, margins, direction and base font are the
// same on all pages it adds.
void CertificatePrintingServiceExt::addPages(const QList<ProductRequest>& requests,
                                             const PdfPageFormat& format, const QLocale& locale,
                                             PdfDocument& document, const CertificatePageLayout& layout,
                                             int grid) {
    PdfPageSetup setup;
    setup.size = QSizeF(format.width, format.height);
    setup.margins = layout.margins;
    setup.direction = MyLocale::dir(locale);
    setup.baseFont = service_.inter();
    // What remains of the page inside the margins; the half-width box and the grid are both sized
    // to it.
    const QSizeF space(format.width - layout.margins.left() - layout.margins.right(),
                       format.height - layout.margins.top() - layout.margins.bottom());

    // The step must be positive or the loop would not end. Ten requests at four to a page start
    // pages at 0, 4 and 8, and mid cuts the last group down to two.
    for (qsizetype first = 0; first < requests.size(); first += layout.perPage) {
        const QList<ProductRequest> group = requests.mid(first, layout.perPage);
        PdfWidget content;
        // Of the layouts chosen for the three papers, only the single certificate on portrait A4
        // has no spacer.
        if (layout.perPage == 1 && !layout.spacer) {
            // Alone at the top of the page, as high as it needs.
            content = req2PDFCertificate(group.first(), grid, layout.smallType, false, locale);
        } else if (layout.halfWidth) {
            // AlignAbsolute keeps the box at the left in a right-to-left language too, where a
            // plain AlignLeft would be mirrored. The box is half of the full page width, not half
            // of the space inside the margins.
            content = pdfContainer(
                {.width = space.width(),
                 .height = space.height(),
                 .alignment = Qt::AlignLeft | Qt::AlignTop | Qt::AlignAbsolute},
                pdfSizedBox(format.width / 2, space.height(),
                            req2PDFCertificate(group.first(), grid, layout.smallType, true, locale)));
        } else {
            // A single certificate that stretches its footer also comes through here, as a grid of
            // one row and one column without dividers.
            std::vector<PdfWidget> rows;
            for (int row = 0; row < layout.rows; ++row) {
                // Added before a row rather than after it, so lines stand only between rows: three
                // rows get two.
                if (row > 0) rows.push_back(divider(true));
                std::vector<PdfWidget> cells;
                for (int column = 0; column < layout.columns; ++column) {
                    if (column > 0) cells.push_back(divider(false));
                    // Requests fill a row before the next one starts: with two columns, the first
                    // cell of the second row takes index 2.
                    const qsizetype index = row * layout.columns + column;
                    // A cell past the last request stays blank.
                    cells.push_back(PDFWidgetExt::expanded(
                        index < group.size()
                            ? req2PDFCertificate(group[index], grid, layout.smallType, layout.spacer, locale)
                            : nullptr));
                }
                rows.push_back(
                    PDFWidgetExt::expanded(pdfRow(std::move(cells), {.crossAlign = PdfCrossAlign::stretch})));
            }
            // The fixed height gives the expanded rows a definite space to divide among
            // themselves.
            content = pdfSizedBox(space.width(), space.height(),
                                  pdfColumn(std::move(rows), {.crossAlign = PdfCrossAlign::stretch}));
        }
        document.addPage(PdfPage(setup, std::move(content)));
    }
}

// Builds the parts of one certificate from top to bottom and stacks them at the end. The grid only
// affects the spacing. With the spacer the certificate fills the height it is given, so its parent
// must set one; without it the certificate is as high as its content.
PdfWidget CertificatePrintingServiceExt::req2PDFCertificate(const ProductRequest& request, int grid,
                                                            std::optional<bool> fontSizeSmall, bool spacer,
                                                            std::optional<QLocale> locale) {
    // Used for the order of the date columns and the wording of the validity period. The other
    // texts come from the service's translator, so both should be in the same language.
    const QLocale language = documentLocale(locale);
    const Translator& translator = *service_.localManager;
    const auto tr = [&](const QString& key) { return MyTranslator::tr(translator, key); };
    const MyPdfPageFormat stored = service_.pageFormat.value().value_or(MyPdfPageFormat::a4);
    // The area is that of the service's stored format, A4 if none is stored, not that of the page
    // being built. It matters only when the layout leaves the type size open.
    const bool small = fontSizeSmall.value_or(stored.width * stored.height <= kSmallTypeArea);
    const CertificateType type = CertificateType::of(small);
    // The paddings and gaps below scale with this. The gap of 2.5 units around the body is 2.5
    // with a grid of 7 or more, otherwise 6.25 in small type and 12.5 in large.
    const double unit = grid >= 7 ? 1 : small ? 2.5 : 5;
    const double b = type.base;
    const QColor primary = ThemeColors::light().primary;
    const auto text = [&](const QString& value, PdfTextStyle look, std::optional<PdfFont> font = std::nullopt,
                          std::optional<PdfTextAlign> align = std::nullopt) {
        return service_.textWidget(value, std::move(look), std::move(font), align);
    };
    const auto greyLine = [] {
        return pdfDivider({.orientation = Qt::Horizontal, .thickness = 1, .extent = 16, .color = kRuleGrey});
    };

    // The store's header.
    std::vector<PdfWidget> header;
    // A missing logo and a null image are both skipped, and the header then begins with the
    // store's name.
    if (const std::optional<QImage> logo = service_.storeLogo.value(); logo && !logo->isNull())
        header.push_back(pdfContainer({.height = type.logo, .alignment = Qt::AlignCenter},
                                      pdfImage(*logo, {.height = type.logo})));
    const std::optional<Store>& store = request.store();
    // The translated placeholder stands in both when there is no store and when its name is empty.
    const QString storeName =
        store && !store->name.isEmpty() ? store->name : tr(QStringLiteral("Store Name"));
    header.push_back(text(storeName, style(type.storeName, true), std::nullopt, PdfTextAlign::right));
    if (store) {
        if (!store->subName.isEmpty())
            header.push_back(text(store->subName, style(b), {}, PdfTextAlign::right));
        if (store->address.isNotEmpty())
            header.push_back(
                text(store->address.display_name.value_or(QString()), style(b), {}, PdfTextAlign::right));
        if (!store->phone.isEmpty()) {
            QStringList phones;
            // The numbers are formatted one by one, so one that cannot be read does not keep the
            // others from being formatted.
            for (const QString& phone : store->phone) phones << printedPhone(phone);
            header.push_back(text(phones.join(QStringLiteral(" / ")), style(b), {}, PdfTextAlign::right));
        }
        if (!store->email.isEmpty()) header.push_back(text(store->email, style(b), {}, PdfTextAlign::right));
    }

    // The title, the code and the quantity; in a narrow cell the title wraps
    // rather than run into the quantity.
    QString quantity = plainNumber(request.quantity());
    // A missing or empty unit adds nothing, not even the space, so the quantity then ends with its
    // number.
    if (request.price.unit && !request.price.unit->isEmpty()) quantity += ' ' + tr(*request.price.unit);
    const PdfWidget titleRow = pdfRow(
        {PDFWidgetExt::expanded(
             pdfColumn({text(tr(kDocumentName), style(type.title, true), service_.wise()),
                        text(request.displayCode(), style(type.code, false, kCodeGrey), service_.wise())},
                       {.crossAlign = PdfCrossAlign::start, .mainSize = PdfMainSize::min})),
         pdfPadding(QMarginsF(0, unit, 0, 0),
                    pdfRow({text(tr(QStringLiteral("Quantity")) + QStringLiteral(": "), style(b, true)),
                            text(quantity, style(b))},
                           {.mainSize = PdfMainSize::min}))},
        {.mainAlign = PdfMainAlign::spaceBetween, .crossAlign = PdfCrossAlign::center});

    // The dates: the inspection date first along the line, so at the right
    // in a right-to-left language, though the table's columns run from the left.
    std::vector<PdfWidget> names = {text(tr(QStringLiteral("Inspection Date")), style(b + 3, true)),
                                    text(tr(QStringLiteral("Expiration Date")), style(b + 3, true))};
    // Must keep the order of the headings above, since a date belongs to the heading at the same
    // position.
    std::vector<PdfWidget> dates = {text(MyDateTime::formatDate(request.createdAt), style(b + 3)),
                                    text(MyDateTime::formatDate(request.expirationDate), style(b + 3))};
    // Both rows are turned round together; reversing only one would put the dates under the wrong
    // headings.
    if (MyLocale::isRtl(language)) {
        std::reverse(names.begin(), names.end());
        std::reverse(dates.begin(), dates.end());
    }
    // Only the heading row has a shade; the row of dates is given none.
    const PdfWidget dateTable =
        pdfTable({{names, kHeaderShade}, {dates}}, {.border = PdfBorder{1, kRuleGrey},
                                                    .cellPadding = QMarginsF(unit, unit, unit, unit),
                                                    .cellAlignment = Qt::AlignCenter});

    // The period runs from the creation date, which is printed as the inspection date, to the
    // expiration date.
    const QString validity =
        tr(QStringLiteral("Validity Period")) + QStringLiteral(": ") +
        CalendarDuration::words(CalendarDuration::between(request.createdAt, request.expirationDate),
                                language);
    const PdfWidget validityLine =
        pdfPadding(QMarginsF(unit, unit, unit, unit),
                   pdfRow({text(validity, style(b, true))}, {.mainAlign = PdfMainAlign::center}));

    std::vector<PdfWidget> details;
    // Adds one cell to the details row. The label is a translation key and the value prints as
    // stored. The cells are expanded, so a lone one has the whole row to be centred in.
    const auto detail = [&](const QString& label, const QString& value) {
        details.push_back(PDFWidgetExt::expanded(
            pdfRow({text(tr(label) + QStringLiteral(": "), style(b, true)), text(value, style(b))},
                   {.mainAlign = PdfMainAlign::center})));
    };
    if (request.flavor) detail(QStringLiteral("Flavor"), request.flavor->name);
    // The tests go from the outside in, so the brand is read only once the product and the brand
    // are known to exist.
    if (request.prod() && request.prod()->brand && !request.prod()->brand->isEmpty())
        detail(QStringLiteral("Brand"), *request.prod()->brand);
    // With neither flavour nor brand the row has no cells and leaves only its padding.
    const PdfWidget detailsRow = pdfPadding(QMarginsF(0, unit, 0, unit), pdfRow(std::move(details)));

    // The product's footer and the request's QR code.
    std::vector<PdfWidget> brand = {
        text(kProductName, style(type.productName, true, primary), service_.wise())};
    // Without an app logo the product name and the web domain still stand in the footer.
    if (const std::optional<QImage> appLogo = LoadingLogo::appPDFLogo().value();
        appLogo && !appLogo->isNull())
        brand.push_back(pdfImage(*appLogo, {.height = type.logo}));
    // Two thirds of the base size: about 5.3 in large type and 4.7 in small.
    brand.push_back(text(AppSettings::webDomain(), style(b * 2 / 3, false, primary)));
    const QString logoName = tr(QStringLiteral("logo"));
    // The middle column is expanded and takes the width the other two leave, which keeps the brand
    // at one end and the QR code at the other.
    const PdfWidget footer = pdfRow(
        {pdfColumn(std::move(brand), {.crossAlign = PdfCrossAlign::center, .mainSize = PdfMainSize::min}),
         PDFWidgetExt::expanded(
             pdfColumn({text(tr(QStringLiteral("Generated by")) + ' ' + logoName,
                             style(type.notes, false, kNoteGrey), {}, PdfTextAlign::center),
                        text(tr(QStringLiteral("All Rights Reserved")) + QStringLiteral(" © ") + logoName,
                             style(type.notes, false, kNoteGrey), {}, PdfTextAlign::center)},
                       {.crossAlign = PdfCrossAlign::center, .mainSize = PdfMainSize::min})),
         pdfQrCode(request.qrUrl(), {.size = 40, .errorCorrection = PdfQrErrorCorrection::medium})},
        {.crossAlign = PdfCrossAlign::end});

    // The order here is the order on paper. The parts below the details are added afterwards
    // because some of them depend on the spacer.
    std::vector<PdfWidget> column = {
        pdfColumn(std::move(header), {.crossAlign = PdfCrossAlign::start, .mainSize = PdfMainSize::min}),
        greyLine(),
        titleRow,
        pdfSizedBox(std::nullopt, 2.5 * unit),
        dateTable,
        validityLine,
        detailsRow};
    // An empty expanded child takes the height left over and so pushes the footer down. It works
    // together with the column's main size, which is the maximum in just this case.
    if (spacer) column.push_back(PDFWidgetExt::expanded(nullptr));
    column.push_back(pdfSizedBox(std::nullopt, 2.5 * unit));
    // The line sets off a footer that was pushed away from the details; without the spacer the gap
    // alone parts them.
    if (spacer) column.push_back(greyLine());
    column.push_back(footer);
    return pdfColumn(std::move(column), {.crossAlign = PdfCrossAlign::start,
                                         .mainSize = spacer ? PdfMainSize::max : PdfMainSize::min});
}

// The line between neighbouring cells: black and half as thick as the grey lines inside a
// certificate, so the two are told apart.
PdfWidget CertificatePrintingServiceExt::divider(bool horizontal) {
    return pdfDivider({.orientation = horizontal ? Qt::Horizontal : Qt::Vertical,
                       .thickness = 0.5,
                       .extent = 20.5,
                       .color = Qt::black});
}

// Packs what the service needs to share or print: a title, bytes that may be ready already, and a
// way to build them for a given format.
PrintDocument CertificatePrintingServiceExt::document(QList<ProductRequest> requests,
                                                      std::optional<QByteArray> bytes, int grid) {
    PrintDocument document;
    document.title = service_.documentTitle(QString::fromLatin1(kDocumentName), requests);
    document.bytes = std::move(bytes);
    // The callback holds the service rather than this object, which may be a temporary, as in
    // buildCertificates. The service must therefore outlive the print document.
    PrintingService* service = &service_;
    // The callback keeps its own list and passes on a copy at each call, so it can run again for
    // another format.
    document.build = [service, requests = std::move(requests), grid](MyPdfPageFormat format) {
        return buildCertificates(service, requests, grid, std::move(format));
    };
    return document;
}

// The print document is made before the first wait, and no member is used after it. The task ends
// when the service's sharing does, and an exception from there passes on to whoever awaits it.
QCoro::Task<> CertificatePrintingServiceExt::shareProductRequestCertaficate(QList<ProductRequest> requests,
                                                                            std::optional<QByteArray> bytes,
                                                                            int grid) {
    QCoro::Task<> sharing = service_.share(document(std::move(requests), std::move(bytes), grid));
    co_await std::move(sharing);
}

// Takes the same path as sharing, but through the service's layoutPrint. Bytes passed in belong to
// the print document from here on, and without them only the build callback can supply the pages.
QCoro::Task<> CertificatePrintingServiceExt::layoutPrintProductRequestCertaficate(
    QList<ProductRequest> requests, std::optional<QByteArray> bytes, int grid) {
    QCoro::Task<> printing = service_.layoutPrint(document(std::move(requests), std::move(bytes), grid));
    co_await std::move(printing);
}

// Builds the same print document again and differs only in handing it to the service's
// directPrint.
QCoro::Task<> CertificatePrintingServiceExt::directPrintProductRequestCertaficate(
    QList<ProductRequest> requests, std::optional<QByteArray> bytes, int grid) {
    QCoro::Task<> printing = service_.directPrint(document(std::move(requests), std::move(bytes), grid));
    co_await std::move(printing);
}
