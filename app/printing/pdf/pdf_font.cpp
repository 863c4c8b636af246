#include "printing/pdf/pdf_font.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>

#include "printing/pdf/pdf_error.h"

namespace {

// Faces already added, by their bytes: documents are built on worker threads
// and a service hands the same bytes again for every text.
struct RegisteredPdfFonts {
    QMutex mutex;
    QHash<QByteArray, PdfFont> byBytes;
};

RegisteredPdfFonts& registeredPdfFonts() {
    static RegisteredPdfFonts fonts;
    return fonts;
}

}  // namespace

PdfFont PdfFont::fromData(const QByteArray& bytes) {
    RegisteredPdfFonts& registered = registeredPdfFonts();
    const QMutexLocker lock(&registered.mutex);
    if (const auto found = registered.byBytes.constFind(bytes); found != registered.byBytes.cend())
        return *found;

    const QRawFont face(bytes, 12);
    const int id = face.isValid() ? QFontDatabase::addApplicationFontFromData(bytes) : -1;
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw PdfError(PdfError::badFont, QStringLiteral("The font data is not a font file"));
    // The face's style name gives its weight: a raw font reads some heavy
    // faces (League Spartan Black) as regular, and a regular face of the same
    // family added for the screens would then be drawn instead.
    const QString family = families.first();
    const int weight = QFontDatabase::weight(family, face.styleName());
    const PdfFont font(family, weight > 0 ? weight : face.weight(), face.style());
    registered.byBytes.insert(bytes, font);
    return font;
}

QFont PdfFont::font(double pointSize, std::optional<QFont::Weight> weight) const {
    QFont font;
    font.setFamilies({family_});
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    // Outlines as designed: a PDF is drawn at any scale, never on pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(pointSize);
    font.setWeight(weight ? *weight : QFont::Weight(weight_));
    font.setStyle(style_);
    return font;
}
