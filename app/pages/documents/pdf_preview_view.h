#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <memory>

#include "printing/my_pdf_page_format.h"

class LoadedPdf;
class LoadingLogo;
class QLabel;
class PdfPageList;
class QStackedLayout;

// The preview of a document: its pages drawn by Qt Pdf on white, 20 below
// each, as wide as the view, with no controls of its own. While there is no
// document it shows the window's background with the animated app logo.
// It also keeps the page format the preview stands at, which the preview
// pages read for their orientation and format choices.
class PdfPreviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSpacing = 20;
    static constexpr int kLogoSize = 80;

    explicit PdfPreviewView(MyPdfPageFormat pageFormat, QWidget* parent = nullptr);
    ~PdfPreviewView() override;

    // Shows the document of the bytes; false, with the loading logo kept,
    // when they are no PDF with pages.
    bool setBytes(const QByteArray& bytes);
    // Back to the loading logo.
    void clear();
    // In place of the logo, why there is no document.
    void showFailure(const QString& message);
    // The failure shown; empty while none is.
    QString failure() const;
    bool hasDocument() const { return pdf_ != nullptr; }
    int pageCount() const;
    // A page of the shown document at a width in pixels, painted on white;
    // null without a document.
    QImage renderPage(int page, int width) const;

    const MyPdfPageFormat& pageFormat() const { return pageFormat_; }
    // Tells pageFormatChanged when the format differs from the one shown.
    void setPageFormat(const MyPdfPageFormat& format);
    // The size in points of the page at the top of the view; the page
    // format's while no document is shown.
    QSizeF currentPageSize() const;
    bool currentPageLandscape() const;

    PdfPageList* pageList() const { return pageList_; }
    LoadingLogo* loadingLogo() const { return logo_; }

signals:
    void pageFormatChanged(const MyPdfPageFormat& format);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    MyPdfPageFormat pageFormat_;
    std::unique_ptr<LoadedPdf> pdf_;
    QStackedLayout* stack_;
    QWidget* loading_;
    LoadingLogo* logo_;
    QLabel* message_;
    PdfPageList* pageList_;
};
