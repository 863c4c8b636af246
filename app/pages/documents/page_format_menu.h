#pragma once

#include "pages/documents/document_menu_box.h"
#include "pages/documents/preview_formats.h"

// The paper of a document: each accepted paper size once, by name, the
// one of the current format marked whatever its orientation.
class PageFormatMenu : public DocumentMenuBox {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 60;

    PageFormatMenu(PreviewFormats formats, MyPdfPageFormat current, QWidget* parent = nullptr);

    const MyPdfPageFormat& current() const { return current_; }
    void setCurrent(const MyPdfPageFormat& format);

signals:
    // The paper as listed; the page turns it to the preview's orientation.
    void formatChosen(const MyPdfPageFormat& format);

private:
    PreviewFormats formats_;
    MyPdfPageFormat current_;
};
