/*
 * Lays out one invoice or proforma for one or more requests as a tree of PDF widgets. The
 * constructor does the checking and the arithmetic: it settles a single currency, picks the tax
 * rate and adds up the rows, and it throws when that cannot be done. content() then assembles the
 * blocks from those stored results, so the private builders are const and can rely on at least one
 * request. Store, client, date and reference come from the first request, while the table of items
 * has a row for each.
 */
#include "printing/invoice_page.h"

#include <QSet>
#include <QStringList>
#include <stdexcept>
#include <utility>

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "extensions/price_formater.h"
#include "printing/pdf/pdf_container.h"
#include "printing/pdf/pdf_divider.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_image.h"
#include "printing/pdf/pdf_qr_code.h"
#include "printing/pdf/pdf_table.h"
#include "printing/pdf/pdf_widget_ext.h"
#include "printing/printing_service.h"
#include "services/theme_colors.h"
#include "shared/loading_logo.h"
#include "utils/amount_in_words.h"
#include "utils/app_settings.h"
#include "utils/my_locale.h"
#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kSecondaryGrey(97, 97, 97);
const QColor kActivityGrey(117, 117, 117);
const QColor kBorderGrey(33, 33, 33);
const QColor kNoticeGrey(158, 158, 158);
// Without a store the invoice taxes at the usual rate, in percent.
constexpr double kDefaultVatRate = 19;
// The last resort of requestCurrency(), which therefore never returns an empty text.
const QString kDefaultCurrency = u"DZD"_s;

const PdfBorder kTableBorder{0.5, kBorderGrey};

// The currency a request's amounts are in: its own, else its store's.
QString requestCurrency(const ProductRequest& request) {
    // A currency made of spaces counts as missing and falls through to the store's.
    if (!request.currency.trimmed().isEmpty()) return request.currency.trimmed();
    if (request.store() && !request.store()->currency.trimmed().isEmpty())
        return request.store()->currency.trimmed();
    return kDefaultCurrency;
}

// "Label: value", the value set apart in the direction of its own first
// letter, so "1 000 000 DA" after an Arabic label keeps its order.
QString labelledLine(const QString& label, const QString& value) {
    return label + u": \u2068"_s + value + u'\u2069';
}

// Null and empty are treated alike, so a field that was cleared prints no bare label.
bool isSet(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// The product's web address, printed in the footer and held by its QR code.
QString productWebAddress() {
    return u"https://"_s + AppSettings::webDomain();
}

}  // namespace

InvoicePage::InvoicePage(PrintingService& service, QList<ProductRequest> requests, bool isProforma,
                         QLocale language)
    : service_(service),
      translator_(*service.localManager),
      requests_(std::move(requests)),
      isProforma_(isProforma),
      language_(std::move(language)),
      // The theme's primary colour, the same in its light and dark forms.
      accent_(ThemeColors::light().primary) {
    // The builders and the code below call first() without a check, which needs a list that is not
    // empty.
    if (requests_.isEmpty()) throw std::invalid_argument("An invoice page needs at least one request");

    // Amounts in different currencies are never added up.
    QStringList currencies;
    // Currencies are compared in upper case but kept as first written: "dzd" followed by "DZD" is
    // one currency, printed as "dzd".
    QSet<QString> seen;
    for (const ProductRequest& request : std::as_const(requests_)) {
        const QString currency = requestCurrency(request);
        if (!seen.contains(currency.toUpper())) {
            seen.insert(currency.toUpper());
            currencies << currency;
        }
    }
    if (currencies.size() > 1)
        throw std::runtime_error(
            MyString::tr(u"An invoice cannot add up amounts in different currencies ({currencies})"_s,
                         {{u"currencies"_s, currencies.join(u", "_s)}})
                .toStdString());
    currency_ = currencies.first();

    // The first request's store sets the rate for all rows. Its tva is a percentage, so 19 becomes
    // 0.19; a proforma uses 0 whatever the store says.
    const std::optional<Store>& store = requests_.first().store();
    const double rate = isProforma_ ? 0.0 : (store ? store->tva : kDefaultVatRate) / 100.0;
    // The items table calls the same rowAmount() for its Amount column. Keep the two calls alike,
    // or the printed rows and the totals will drift apart.
    for (const ProductRequest& request : std::as_const(requests_))
        totals_.add(InvoiceTotals::rowAmount(request.price.value, request.quantity()), rate);
}

// The blocks are listed in printing order. The footer is handed over separately from them, and
// closing() is a single block so that its parts are not split up.
InvoicePageContent InvoicePage::content() const {
    return {{header(), titleRow(), partiesRow(), pdfSizedBox(std::nullopt, 20), itemsTable(), closing()},
            footer()};
}

QString InvoicePage::tr(const QString& key) const {
    return MyTranslator::tr(translator_, key);
}

// Formats a plain sum in the invoice's currency. The unit price in the items table does not come
// through here, because it also passes its unit and the translator.
QString InvoicePage::money(double amount) const {
    return PriceFormater::formatFull(currency_, amount);
}

// The common route for text that needs no particular font: the nullopt passed to the service
// stands where other calls name one, such as wise(). An align left out is passed on as nullopt
// too, and wholeWords is for narrow cells, where text should shrink instead of breaking.
PdfWidget InvoicePage::text(const QString& text, double size, QColor color, bool bold,
                            std::optional<PdfTextAlign> align, bool wholeWords) const {
    PdfTextStyle style;
    style.fontSize = size;
    style.wholeWords = wholeWords;
    style.color = color;
    if (bold) style.fontWeight = QFont::Bold;
    return service_.textWidget(text, style, std::nullopt, align);
}

// Keeps the order given and skips identifiers without a value, so the lines close up without gaps
// and the result may be empty. Labels are printed as they come, untranslated.
std::vector<PdfWidget> InvoicePage::identifierLines(
    const std::vector<std::pair<QString, std::optional<QString>>>& identifiers) const {
    std::vector<PdfWidget> lines;
    for (const auto& [label, value] : identifiers)
        if (isSet(value)) lines.push_back(text(labelledLine(label, *value), 10, kSecondaryGrey));
    return lines;
}

// The store's column is expanded and takes the width that the identifiers leave over.
PdfWidget InvoicePage::header() const {
    return pdfRow({PDFWidgetExt::expanded(storeColumn()), identifiersColumn()},
                  {.mainAlign = PdfMainAlign::spaceBetween, .crossAlign = PdfCrossAlign::start});
}

// Falls back to a square in the accent colour with the store's initial when there is no image or
// it is null. Both forms are 40 high, so the lines below start at the same height either way.
PdfWidget InvoicePage::logo() const {
    if (const std::optional<QImage> image = service_.storeLogo.value(); image && !image->isNull())
        return pdfImage(*image, {.height = 40});
    const std::optional<Store>& store = requests_.first().store();
    QString initial = u"S"_s;
    // A character outside the basic plane takes two UTF-16 units; taking one alone would cut it in
    // half and print a broken sign. Without a store name the initial stays "S".
    if (store && !store->name.isEmpty())
        initial = store->name.left(store->name.at(0).isHighSurrogate() ? 2 : 1);
    return pdfContainer({.width = 40, .height = 40, .color = accent_, .alignment = Qt::AlignCenter},
                        text(initial, 24, Qt::white));
}

PdfWidget InvoicePage::storeColumn() const {
    const std::optional<Store>& store = requests_.first().store();
    PdfTextStyle nameStyle;
    nameStyle.fontSize = 12;
    nameStyle.fontWeight = QFont::Bold;
    nameStyle.color = accent_;
    // The logo and a name are there in every case, with a translated placeholder when the request
    // has no store. The lines added below depend on the store and on which of its fields are
    // filled.
    std::vector<PdfWidget> lines{
        logo(), pdfSizedBox(std::nullopt, 4),
        service_.textWidget(store ? store->name : tr(u"Store Name"_s), nameStyle, service_.wise())};
    if (store) {
        if (store->address.isNotEmpty())
            lines.push_back(text(store->address.display_name.value_or(QString()), 10, kSecondaryGrey));
        if (isSet(store->socialCapital))
            lines.push_back(
                text(labelledLine(tr(u"Social Capital"_s), *store->socialCapital), 10, kSecondaryGrey));
        if (!store->email.isEmpty())
            lines.push_back(text(labelledLine(tr(u"Email"_s), store->email), 10, kSecondaryGrey));
        if (isSet(store->activity))
            lines.push_back(text(labelledLine(tr(u"Main activity"_s), *store->activity), 9, kActivityGrey));
    }
    return pdfColumn(std::move(lines), {.crossAlign = PdfCrossAlign::start, .mainSize = PdfMainSize::min});
}

PdfWidget InvoicePage::identifiersColumn() const {
    // The gap of 52 starts the identifiers below the logo's 40 and the gap of 4 under it in the
    // column beside them. Change these sizes together.
    std::vector<PdfWidget> lines{pdfSizedBox(std::nullopt, 52)};
    if (const std::optional<Store>& store = requests_.first().store()) {
        for (PdfWidget& line : identifierLines({{u"RC"_s, store->rc},
                                                {u"NIF"_s, store->nif},
                                                {u"AI"_s, store->ai},
                                                {u"NIS"_s, store->nis}}))
            lines.push_back(std::move(line));
    }
    return pdfColumn(std::move(lines), {.crossAlign = PdfCrossAlign::end, .mainSize = PdfMainSize::min});
}

PdfWidget InvoicePage::titleRow() const {
    // Called once for each side, so that each rule is a widget of its own. Both are expanded alike
    // and share the remaining width equally, which keeps the title in the middle.
    const auto rule = [this] {
        return PDFWidgetExt::expanded(pdfDivider({.thickness = 1, .color = accent_}));
    };
    const QString title = tr(isProforma_ ? u"Proforma Invoice"_s : u"Invoice"_s);
    return pdfRow({rule(), pdfPadding({10, 0, 10, 0}, text(title, 20, accent_, true)), rule()});
}

PdfWidget InvoicePage::partiesRow() const {
    const ProductRequest& first = requests_.first();
    const std::optional<Client>& client = first.client();

    // Without a client record the request's own displayName stands in, so the recipient's name has
    // a source in both cases; identifiers and address need the record.
    std::vector<PdfWidget> recipient{
        text(tr(u"Recipient"_s), 10, kSecondaryGrey),
        text(client ? client->displayName() : first.displayName, 12, Qt::black, true)};
    if (client) {
        for (PdfWidget& line :
             identifierLines({{u"RC"_s, client->rc}, {u"NIF"_s, client->nif}, {u"AI"_s, client->ai}}))
            recipient.push_back(std::move(line));
        // The address is optional, so its presence is tested before it is read.
        if (client->address && client->address->isNotEmpty())
            recipient.push_back(
                text(labelledLine(tr(u"Address"_s), client->address->display_name.value_or(QString())), 10,
                     kSecondaryGrey));
    }

    // Translates the label itself, so callers pass the key; labelledLine() expects a label that is
    // already translated.
    const auto labelled = [this](const QString& label, const QString& value) {
        return pdfRow(
            {text(tr(label) + u": "_s, 10, Qt::black, true), pdfSizedBox(10, std::nullopt), text(value, 10)},
            {.mainSize = PdfMainSize::min});
    };
    PdfWidget dateAndReference =
        pdfColumn({labelled(u"Date"_s, MyDateTime::formatDate(first.createdAt)),
                   labelled(u"Reference"_s, first.displayCode())},
                  {.crossAlign = PdfCrossAlign::start, .mainSize = PdfMainSize::min});

    return pdfRow({PDFWidgetExt::expanded(pdfColumn(std::move(recipient), {.crossAlign = PdfCrossAlign::start,
                                                                           .mainSize = PdfMainSize::min})),
                   std::move(dateAndReference)},
                  {.mainAlign = PdfMainAlign::spaceBetween, .crossAlign = PdfCrossAlign::start});
}

// Builds one row for each request, in the order of the list. Requests for the same product are not
// merged.
PdfWidget InvoicePage::itemsTable() const {
    // Columns are narrow: a unit name or an amount shrinks rather than break.
    const auto headerCell = [this](const QString& key) {
        return text(tr(key), 9, Qt::white, true, PdfTextAlign::center, true);
    };
    const auto cell = [this](const QString& value) {
        return text(value, 9, Qt::black, false, PdfTextAlign::center, true);
    };

    std::vector<PdfTableRow> rows;
    for (const ProductRequest& request : requests_) {
        const Price& price = request.price;
        // This double is just for display, with two decimals. The amount is worked out from
        // request.quantity() itself, so a quantity of 1.256 prints as 1.26 while rowAmount() still
        // receives 1.256.
        const double quantity = request.quantity().toDouble();
        // A request without a product, or with an unnamed one, still gets its row under a
        // translated placeholder, since its amount is part of the totals.
        const QString designation = request.prod() && !request.prod()->name.isEmpty()
                                        ? request.prod()->name
                                        : tr(u"Unknown Product"_s);
        rows.push_back({{cell(designation),
                         cell(PriceFormater::formatFull(currency_, price.value, price.unit, &translator_)),
                         cell(QString::number(quantity, 'f', 2)), cell(price.unit ? tr(*price.unit) : u"-"_s),
                         cell(money(InvoiceTotals::rowAmount(price.value, request.quantity()).toDouble()))}});
    }
    // Widths, header cells and row cells are matched by position. A new column needs an entry in
    // all three, at the same place.
    return pdfTable(std::move(rows), {.columnWidths = {4, 2, 1, 1, 2},
                                      .header = PdfTableRow{{headerCell(u"Designation"_s),
                                                             headerCell(u"P-U"_s), headerCell(u"Qty"_s),
                                                             headerCell(u"Unit"_s), headerCell(u"Amount"_s)},
                                                            accent_},
                                      .border = kTableBorder,
                                      .cellPadding = {5, 5, 5, 5},
                                      .cellAlignment = Qt::AlignCenter});
}

// The totals, the sum in words and the signature stay together, after the
// last row of items.
PdfWidget InvoicePage::closing() const {
    // The table takes the right-hand four tenths in both directions: a row
    // runs from the page's start side.
    std::vector<PdfWidget> totalsRow{pdfSpacer(6), PDFWidgetExt::expanded(totalsTable(), 4)};
    // In a right-to-left language the first child lands on the right, so the table has to come
    // before the spacer there; otherwise it comes second.
    if (MyLocale::isRtl(language_)) std::swap(totalsRow.front(), totalsRow.back());

    PdfTextStyle signatureStyle;
    signatureStyle.fontSize = 10;
    signatureStyle.fontWeight = QFont::Bold;
    signatureStyle.underline = true;
    // Stretching gives each child the full width, which lets the left-aligned texts and the
    // right-aligned sum in words reach their own edges.
    return pdfColumn(
        {pdfSizedBox(std::nullopt, 10), pdfRow(std::move(totalsRow), {.crossAlign = PdfCrossAlign::start}),
         pdfSizedBox(std::nullopt, 10),
         text(tr(u"This invoice is hereby issued for the sum of : "_s), 8, kSecondaryGrey, false,
              PdfTextAlign::left),
         pdfSizedBox(std::nullopt, 5), amountInWords(), pdfSizedBox(std::nullopt, 10),
         service_.textWidget(tr(u"Signature"_s), signatureStyle, std::nullopt, PdfTextAlign::left)},
        {.crossAlign = PdfCrossAlign::stretch, .mainSize = PdfMainSize::min});
}

// A proforma shows a single total; an invoice shows the amount before tax, the tax and the gross
// amount. The figures are read from totals_, which the constructor filled, and nothing is added up
// here.
PdfWidget InvoicePage::totalsTable() const {
    const auto headerCell = [this](const QString& key) {
        return pdfPadding({2.5, 2.5, 2.5, 2.5}, text(tr(key), 9, Qt::white, true, PdfTextAlign::center));
    };
    // AlignAbsolute keeps the label on the right-hand side in right-to-left languages too, where
    // Qt would otherwise mirror AlignRight to the left.
    const auto row = [this](const QString& key, double amount) {
        return PdfTableRow{
            {pdfContainer({.padding = {5, 5, 5, 5}, .alignment = Qt::AlignRight | Qt::AlignAbsolute},
                          text(tr(key), 9, Qt::black, true, PdfTextAlign::right)),
             pdfPadding({5, 5, 5, 5}, text(money(amount), 9, Qt::black, true, PdfTextAlign::center))}};
    };
    std::vector<PdfTableRow> rows;
    if (isProforma_) {
        // The constructor added a proforma's rows at rate 0, so this gross amount contains no tax.
        rows.push_back(row(u"Total"_s, totals_.grossAmount()));
    } else {
        rows.push_back(row(u"Before tax"_s, totals_.beforeTax()));
        rows.push_back(row(u"Total VAT"_s, totals_.totalVat()));
        rows.push_back(row(u"Gross amount"_s, totals_.grossAmount()));
    }
    const PdfTableRow head{{headerCell(isProforma_ ? u"Total"_s : u"VAT"_s), headerCell(u"Amount"_s)},
                           accent_};
    return pdfTable(
        std::move(rows),
        {.columnWidths = {1, 2}, .header = head, .border = kTableBorder, .cellAlignment = Qt::AlignCenter});
}

// Spells the same gross amount that the totals table ends with, so words and figures agree. The
// language is reduced to its canonical code first, as spell() takes a code and not a locale.
PdfWidget InvoicePage::amountInWords() const {
    const QString words =
        AmountInWords::spell(totals_.grossAmount(), currency_, MyLocale::canonicalLanguageCode(language_));
    return text(words, 10, Qt::black, true, PdfTextAlign::right);
}

PdfWidget InvoicePage::footer() const {
    // Read once and used for both the printed line and the QR code, so the two cannot differ.
    const QString address = productWebAddress();
    PdfTextStyle productStyle;
    productStyle.fontSize = 10;
    productStyle.fontWeight = QFont::Bold;
    productStyle.color = accent_;
    PdfTextStyle addressStyle;
    // Written with 16.0 because the integer division 16 / 3 would give 5 instead of about 5.33.
    addressStyle.fontSize = 16.0 / 3;
    addressStyle.color = accent_;

    std::vector<PdfWidget> brand{
        service_.textWidget(u"Tavok Quilm"_s, productStyle, service_.wise(), PdfTextAlign::center)};
    // A missing or null logo is left out, and the name and address then follow each other
    // directly.
    if (const std::optional<QImage> appLogo = LoadingLogo::appPDFLogo().value();
        appLogo && !appLogo->isNull())
        brand.push_back(pdfImage(*appLogo, {.height = 30}));
    brand.push_back(service_.textWidget(address, addressStyle, service_.inter(), PdfTextAlign::center));

    // The translation of the key "logo" supplies the name printed in both notices.
    const QString product = tr(u"logo"_s);
    PdfWidget notices =
        pdfColumn({text(tr(u"Generated by"_s) + u' ' + product, 6, kNoticeGrey, false, PdfTextAlign::center),
                   text(tr(u"All Rights Reserved"_s) + u" © "_s + product, 6, kNoticeGrey, false,
                        PdfTextAlign::center)},
                  {.crossAlign = PdfCrossAlign::center, .mainSize = PdfMainSize::min});

    // The notices are expanded and fill the space between the brand column and the QR code. The
    // row aligns its children at the end, so these parts of unequal height share a bottom edge.
    return pdfPadding(
        {0, 10, 0, 0},
        pdfRow(
            {pdfColumn(std::move(brand), {.crossAlign = PdfCrossAlign::center, .mainSize = PdfMainSize::min}),
             PDFWidgetExt::expanded(notices),
             pdfQrCode(address, {.size = 40, .errorCorrection = PdfQrErrorCorrection::high})},
            {.mainAlign = PdfMainAlign::spaceBetween, .crossAlign = PdfCrossAlign::end}));
}
