#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <optional>

#include "models/product_request.h"
#include "pages/documents/preview_formats.h"
#include "routing/router_state.h"

class DocumentLanguageMenu;
class OrientationSwitch;
class PageFormatMenu;
class PdfDocument;
class PdfPreviewScaffold;
class PrintersSelector;
class PrintingService;
class QToolButton;

// A document made from a set of requests, shown as it will print: the
// requests come with the route, or their ids in "reqIDs"; the user picks
// the document's language, the orientation and the paper, then prints or
// shares the bytes shown. The paper is the printing service's stored
// setting, so the next preview starts with it. Each kind of document says
// how it is made, printed and shared.
class PdfPreviewPage : public QWidget, public RoutedContent {
    Q_OBJECT
public:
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

    // Stores the first supported format when the stored one is not supported.
    virtual void initPageFormat();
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
    PdfPreviewPage(const RouterState& state, PrintingService& service, const QList<MyPdfPageFormat>& formats,
                   QWidget* parent);

    // Lays the page out with the document's own controls before the shared
    // ones and makes the first document. The subclass's constructor calls
    // it last, once its own state is ready.
    void start(const QString& title, const QList<QWidget*>& ownControls);

    // The document of these requests in that language, on the stored paper.
    virtual PdfDocument makeDocument(const QList<ProductRequest>& requests, const QLocale& language) = 0;
    // Prints the bytes shown, straight to the chosen printer or through the
    // print dialog.
    virtual QCoro::Task<> printDocument(bool direct) = 0;
    virtual QCoro::Task<> shareDocument() = 0;
    // What the page says under "The document cannot be made".
    virtual QString failureText(const std::exception& error) const;
    // The document's own controls follow the stored settings and the theme.
    virtual void refreshOwnControls() {}

    PrintingService& service() const { return service_; }
    MyPdfPageFormat storedFormat() const;
    void refreshControls();
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<> build(QPointer<PdfPreviewPage> page, int run, QLocale language);
    static QCoro::Task<> learnPrinterCapability(QPointer<PdfPreviewPage> page);
    static QCoro::Task<> printFrom(QPointer<PdfPreviewPage> page);
    bool current(int run) const { return run == run_; }
    void settle(int run, std::optional<QByteArray> bytes, const QString& failure);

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
    DocumentLanguageMenu* languageMenu_ = nullptr;
    OrientationSwitch* orientation_ = nullptr;
    PageFormatMenu* formatMenu_ = nullptr;
    PrintersSelector* printers_ = nullptr;
    QToolButton* shareButton_ = nullptr;
};
