#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "engine/async/completer.h"
#include "engine/async/value_completer.h"
#include "engine/async/value_subject.h"
#include "printing/my_pdf_page_format.h"
#include "printing/pdf/pdf_element.h"
#include "printing/pdf/pdf_font.h"
#include "printing/pdf/pdf_text.h"
#include "printing/print_document.h"
#include "printing/printer.h"
#include "printing/setting_subject.h"

class ProductRequest;
class Translator;

// Where the document translations stand.
enum class LocaleLoadingStatus { loading, loaded };

// The one object behind every printed document: the user's printing
// settings, the fonts and logos documents draw, the translations of the
// document language, and the three ways a document leaves the app (share,
// print through the print dialog, print straight to the selected printer).
// The app's services own it (AppServices::printing), so it ends with them.
class PrintingService {
public:
    static constexpr const char* kPrinterKey = "printer";
    static constexpr const char* kForceGridTypeKey = "forceGridType";
    static constexpr const char* kPageFormatKey = "pageFormat";
    // A store logo that takes longer is left out, so printing never stalls on it.
    static constexpr std::chrono::seconds kStoreLogoTimeLimit{8};

    PrintingService();
    ~PrintingService();
    PrintingService(const PrintingService&) = delete;
    PrintingService& operator=(const PrintingService&) = delete;

    static PrintingService& instance();

    // The current store's logo as a document image; no value while the store has none.
    engine::ValueCompleter<QImage> storeLogo;
    // The selected printer; no value at all until one was restored or written.
    SettingSubject<std::optional<Printer>> printer;
    // Inspection certificates per page; 0 lets the certificate choose.
    SettingSubject<int> forceGridType;
    SettingSubject<MyPdfPageFormat> pageFormat;
    engine::ValueCompleter<QByteArray> arFontData;
    engine::ValueCompleter<QByteArray> wiseFontData;
    engine::ValueCompleter<QByteArray> interFontData;
    // The document language's translations, apart from the interface's.
    std::shared_ptr<Translator> localManager;
    engine::ValueSubject<LocaleLoadingStatus>& localManagerStatus() { return localManagerStatus_; }

    // Reads the fonts not read yet; completes when they are in, once a store
    // logo being loaded has arrived or timed out, and once the app logo is in.
    QCoro::Task<> loadFont();
    // Starts a new cycle of storeLogo and loads the current store's logo into
    // it, unless that logo is already in or on its way.
    void loadStoreLogo();
    // Makes localManager hold the language's translations (the interface's
    // when none is given); completes when they are loaded.
    QCoro::Task<> loadLocale(std::optional<QLocale> locale = std::nullopt);
    // True when the platform can print and list printers.
    QCoro::Task<bool> canManagePrinters() const;

    // The document fonts, each made anew from its slot's bytes (read now
    // when loadFont has not brought them yet). Throws std::runtime_error
    // when a font file cannot be read.
    PdfFont ar();
    PdfFont wise();
    PdfFont inter();

    // A document text: in the given font (inter when none), but in ar with
    // an Arabic letter; right to left with an Arabic letter, left to right
    // without, the interface's direction when empty. The shipped faces the
    // font lacks a letter of stand behind it.
    PdfWidget textWidget(const QString& text, PdfTextStyle style = {},
                         std::optional<PdfFont> font = std::nullopt,
                         std::optional<PdfTextAlign> textAlign = std::nullopt);

    // localManager's translation of the document's name, "_", then the
    // requests' display codes joined with ", ".
    QString documentTitle(const QString& documentName, const QList<ProductRequest>& requests) const;

    // The three ways out of a document. Share hands it to the share dialog;
    // layout print asks the print dialog; direct print sends it to the
    // selected printer, and without one shows a banner and fails with
    // "No printer selected".
    QCoro::Task<> share(PrintDocument document);
    QCoro::Task<> layoutPrint(PrintDocument document);
    QCoro::Task<> directPrint(PrintDocument document);

private:
    PdfFont documentFont(engine::ValueCompleter<QByteArray>& slot, std::optional<PdfFont>& made,
                         const QString& file);

    engine::ValueSubject<LocaleLoadingStatus> localManagerStatus_;
    // The fonts made from the slots' bytes, which never change once there:
    // a document asks for them for every text.
    std::optional<PdfFont> arFont_, wiseFont_, interFont_;
    // The end of the store-logo load under way, if any, and its time limit.
    std::optional<engine::Completer<void>> storeLogoLoad_;
    QString storeLogoLink_;  // the link of the logo in storeLogo or on its way
    QTimer storeLogoLimit_;
};
