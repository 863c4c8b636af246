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
class DocumentMenuBox;
class MyBuildContext;
class OrientationSwitch;
class PageFormatMenu;
class PdfPreviewScaffold;
class PrintersSelector;
class PrintingService;
class QToolButton;

// The inspection certificates of a set of requests as they will print:
// the user picks how many go on a page, the document's language, the
// orientation and the paper, then prints or shares them. The choices of
// paper and certificates per page are the printing service's stored
// settings, so the next preview starts with them.
class CertPdfPreviewPage : public QWidget, public RoutedContent {
    Q_OBJECT
public:
    CertPdfPreviewPage(const RouterState& state, PrintingService& service, QWidget* parent = nullptr);
    CertPdfPreviewPage(const RouterState& state, QWidget* parent = nullptr);

    // The page as the router opens it: in the desktop's dialog frame on a
    // desktop-size window, alone otherwise.
    static QWidget* dialog(const MyBuildContext& context, const RouterState& state);

    // A4 portrait and landscape and A5 portrait with 2 cm margins, A6
    // landscape and portrait with 1 cm.
    static const QList<MyPdfPageFormat>& supportedFormats();

    void didUpdateRouterState(const RouterState&) override {}
    // The whole window where no dialog frame holds the page.
    QSize sizeHint() const override;
    // The dialog takes the size hint whole, never a height for its width.
    bool hasHeightForWidth() const override { return false; }

    const QList<ProductRequest>& reqs() const { return reqs_; }
    const QStringList& reqIDs() const { return reqIDs_; }
    const QLocale& documentLanguage() const { return language_; }
    // The document's bytes once made; none while they are being made.
    const std::optional<QByteArray>& bytes() const { return bytes_; }
    bool loading() const;
    // How many documents were made since the page opened.
    int builds() const { return builds_; }

    // Stores the first supported format when the stored one is not
    // supported, and the first grid choice that format allows when the
    // stored one is not among them.
    void initPageFormat();
    // Makes the document anew, in the language given or the document's.
    void rebuild(std::optional<QLocale> language = std::nullopt);

    void chooseGrid(int choice);
    void chooseLanguage(const QLocale& language);
    void chooseFormat(const MyPdfPageFormat& paper);
    void chooseOrientation(const MyPdfPageFormat& turned);
    QCoro::Task<> print();
    QCoro::Task<> share();

    PdfPreviewScaffold* scaffold() const { return scaffold_; }
    DocumentMenuBox* gridMenu() const { return gridMenu_; }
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
    static QCoro::Task<> build(QPointer<CertPdfPreviewPage> page, int run, QLocale language);
    static QCoro::Task<> learnPrinterCapability(QPointer<CertPdfPreviewPage> page);
    static QCoro::Task<> printFrom(QPointer<CertPdfPreviewPage> page);
    bool current(int run) const { return run == run_; }
    void settle(int run, std::optional<QByteArray> bytes, const QString& failure);
    void refreshControls();
    MyPdfPageFormat storedFormat() const;
    int storedGrid() const;

    PrintingService& service_;
    QList<ProductRequest> reqs_;
    QStringList reqIDs_;
    QLocale language_;
    PreviewFormats formats_;
    std::optional<QByteArray> bytes_;
    std::optional<bool> canManagePrinters_;
    int run_ = 0;
    int builds_ = 0;

    PdfPreviewScaffold* scaffold_ = nullptr;
    DocumentMenuBox* gridMenu_ = nullptr;
    DocumentLanguageMenu* languageMenu_ = nullptr;
    OrientationSwitch* orientation_ = nullptr;
    PageFormatMenu* formatMenu_ = nullptr;
    PrintersSelector* printers_ = nullptr;
    QToolButton* shareButton_ = nullptr;
};
