// The PDF post pass part (data/libapp_pdf.so): libqpdf rewrites Qt's output
// with what its writer leaves out.
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "printing/pdf/pdf_post_pass_library.h"

namespace {

// An empty value leaves the dictionary untouched, so an entry the PDF writer already made under
// that key stays.
void setInfoEntry(QPDFObjectHandle& info, const char* key, const QString& value) {
    if (!value.isEmpty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
}

QPDFObjectHandle pdfNumber(double value) {
    return QPDFObjectHandle::newReal(value, 6);
}

// Keeps the top edge where the writer put it, since the content hangs from it.
void setExactPaper(QPDFObjectHandle page, QSizeF size) {
    QPDFObjectHandle box = page.getKey("/MediaBox");
    // A box that is not four entries with a numeric top gives no edge to measure from, so the page
    // keeps the paper it has.
    if (!box.isArray() || box.getArrayNItems() != 4 || !box.getArrayItem(3).isNumber()) return;
    const double left = box.getArrayItem(0).isNumber() ? box.getArrayItem(0).getNumericValue() : 0;
    const double top = box.getArrayItem(3).getNumericValue();
    // PdfDocument::save() rounds the paper up to whole points, and the surplus comes off the
    // bottom and right here. For a 595.28 by 841.89 page written as [0 0 596 842], the box becomes
    // [0 0.11 595.28 842].
    page.replaceKey("/MediaBox",
                    QPDFObjectHandle::newArray({pdfNumber(left), pdfNumber(top - size.height()),
                                                pdfNumber(left + size.width()), pdfNumber(top)}));
    // A page without a crop box uses its media box; one left behind could still hold the rounded
    // size.
    page.removeKey("/CropBox");
}

class QpdfPostPass final : public PdfPostPassLibrary {
public:
    QByteArray finish(const QByteArray& bytes, const PdfDocumentInfo& entries,
                      const std::vector<QSizeF>& pageSizes) const override {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // The bytes are read in place, not copied, so they must outlive pdf.
        pdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()));

        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // The trailer must refer to its information dictionary indirectly, so a new one is made an
        // object of its own first.
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        setInfoEntry(info, "/Title", entries.title);
        setInfoEntry(info, "/Author", entries.author);
        setInfoEntry(info, "/Subject", entries.subject);
        setInfoEntry(info, "/Keywords", entries.keywords);
        setInfoEntry(info, "/Creator", entries.creator);
        setInfoEntry(info, "/Producer", entries.producer);

        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // Sizes pair with pages by index; pages beyond the shorter list keep their box.
        for (size_t i = 0; i < pages.size() && i < pageSizes.size(); ++i)
            setExactPaper(pages[i].getObjectHandle(), pageSizes[i]);

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        // The buffer exists only after write(), and the returned array is a copy that outlives it.
        const std::shared_ptr<Buffer> output = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(output->getBuffer()), qsizetype(output->getSize()));
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT const PdfPostPassLibrary* tavokPdfPostPassLibrary() {
    // One stateless instance serves every call; the caller borrows the pointer and must not delete
    // it.
    static const QpdfPostPass library;
    return &library;
}
