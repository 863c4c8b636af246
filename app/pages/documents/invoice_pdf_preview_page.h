#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "models/product_request.h"
#include "pages/documents/preview_formats.h"
#include "routing/router_state.h"

class DocumentLanguageMenu;
class MyBuildContext;
class OrientationSwitch;
class PageFormatMenu;
class PdfPreviewScaffold;
class PrintersSelector;
class PrintingService;
class QToolButton;

// The invoice or the proforma invoice of a set of requests as it will
// print: the user picks the document's language (and sees the one paper an
// invoice takes), then prints or shares it.
class InvoicePdfPreviewPage : public QWidget, public RoutedContent {
    Q_OBJECT
public:
    InvoicePdfPreviewPage(const RouterState& state, PrintingService& service, QWidget* parent = nullptr);
    explicit InvoicePdfPreviewPage(const RouterState& state, QWidget* parent = nullptr);

    // The page as the router opens it: in the desktop's dialog frame on a
    // desktop-size window, alone otherwise.
    static QWidget* dialog(const MyBuildContext& context, const RouterState& state);

    // Invoices are laid out on A4 portrait with 2 cm margins only.
    static const QList<MyPdfPageFormat>& supportedFormats();

    void didUpdateRouterState(const RouterState&) override {}
    // The whole window where no dialog frame holds the page.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

    const QList<ProductRequest>& reqs() const { return reqs_; }
    const QStringList& reqIDs() const { return reqIDs_; }
    bool isProforma() const { return isProforma_; }
    const QLocale& documentLanguage() const { return language_; }
    // The document's bytes once made; none while they are being made.
    const std::optional<QByteArray>& bytes() const { return bytes_; }
    bool loading() const;
    // How many documents were made since the page opened.
    int builds() const { return builds_; }

    // Stores A4 portrait when the stored format is another one.
    void initPageFormat();
    // Makes the document anew, in the language given or the document's.
    void rebuild(std::optional<QLocale> language = std::nullopt);

    void chooseLanguage(const QLocale& language);
    void chooseFormat(const MyPdfPageFormat& paper);
    void chooseOrientation(const MyPdfPageFormat& turned);
    QCoro::Task<> print();
    QCoro::Task<> share();

    PdfPreviewScaffold* scaffold() const { return scaffold_; }
    DocumentLanguageMenu* languageMenu() const { return languageMenu_; }
    OrientationSwitch* orientationSwitch() const { return orientation_; }
    PageFormatMenu* formatMenu() const { return formatMenu_; }
    PrintersSelector* printersSelector() const { return printers_; }
    QToolButton* shareButton() const { return shareButton_; }

signals:
    // The bytes were made, or the document failed to be.
    void documentSettled();

protected:
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<> build(QPointer<InvoicePdfPreviewPage> page, int run, QLocale language);
    static QCoro::Task<> learnPrinterCapability(QPointer<InvoicePdfPreviewPage> page);
    static QCoro::Task<> printFrom(QPointer<InvoicePdfPreviewPage> page);
    bool current(int run) const { return run == run_; }
    void settle(int run, std::optional<QByteArray> bytes, const QString& failure);
    void refreshControls();
    MyPdfPageFormat storedFormat() const;

    PrintingService& service_;
    QList<ProductRequest> reqs_;
    QStringList reqIDs_;
    bool isProforma_;
    QLocale language_;
    PreviewFormats formats_;
    std::optional<QByteArray> bytes_;
    std::optional<bool> canManagePrinters_;
    int run_ = 0;
    int builds_ = 0;

    PdfPreviewScaffold* scaffold_ = nullptr;
    DocumentLanguageMenu* languageMenu_ = nullptr;
    OrientationSwitch* orientation_ = nullptr;
    PageFormatMenu* formatMenu_ = nullptr;
    PrintersSelector* printers_ = nullptr;
    QToolButton* shareButton_ = nullptr;
};
