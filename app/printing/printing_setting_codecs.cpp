/*
 * Converts the printing settings between their values and the form kept in the local settings.
 * SettingSubject calls the write half when a value is added and the read half once at startup. A
 * reader refuses a stored form by throwing, which leaves the setting at its initial state. The
 * page format is checked in stages, each relying on the one before: not empty, valid JSON, an
 * object, and numbers written as reals.
 */
#include "printing/printing_setting_codecs.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <stdexcept>

#include "extensions/my_map.h"

namespace {

// Qt reads "72.0" as an integer: whether each number of the text was written
// as a real is told by the text itself. The text is valid JSON already.
bool everyNumberIsReal(const QString& json) {
    // Digits inside quoted texts must not count: {"a1":72.0} passes although its key holds a bare
    // 1, while {"a1":72} fails on the 72. A text without numbers passes.
    bool inText = false;
    for (qsizetype at = 0; at < json.size(); ++at) {
        const QChar c = json[at];
        if (inText) {
            // Skips the escaped character, so an escaped quote does not end the text.
            if (c == u'\\')
                ++at;
            else if (c == u'"')
                inText = false;
            continue;
        }
        if (c == u'"') {
            inText = true;
            continue;
        }
        // A JSON number begins with a minus or a digit, so the letters of null, true and false are
        // passed over here.
        if (c != u'-' && !c.isDigit()) continue;
        bool real = false;
        // Runs over the whole number. An exponent is enough to make it real: 1e3 passes without a
        // point.
        for (; at < json.size() && QStringLiteral("+-.eE0123456789").contains(json[at]); ++at)
            real = real || json[at] == u'.' || json[at] == u'e' || json[at] == u'E';
        if (!real) return false;
        // The inner loop stopped one past the number; stepping back lets the outer ++at land on
        // the character that follows it.
        --at;
    }
    return true;
}

}  // namespace

namespace printing_setting_codecs {

SettingSubject<std::optional<Printer>>::Codec printer() {
    return {[](const std::optional<Printer>& printer) {
                // None is kept as no key at all.
                return printer ? QVariant(printer->toJson()) : QVariant();
            },
            [](const QVariant& stored) -> std::optional<Printer> {
                const QString text = stored.toString();
                // A missing key never gets here, as SettingSubject returns before reading. This
                // catches a key that is present but has no text, and the setting then stays
                // without a value.
                if (text.isEmpty()) throw std::invalid_argument("the stored printer is empty");
                return Printer::fromJson(text);
            }};
}

SettingSubject<int>::Codec forceGridType() {
    return {[](const int& type) { return QVariant(type); },
            [](const QVariant& stored) {
                bool ok = false;
                // Goes through text, so a store that hands back "4" instead of the integer 4 is
                // read too; "4.0" is refused.
                const int type = stored.toString().toInt(&ok);
                if (!ok) throw std::invalid_argument("the stored grid type is no integer");
                return type;
            }};
}

SettingSubject<MyPdfPageFormat>::Codec pageFormat() {
    return {[](const MyPdfPageFormat& format) { return QVariant(pageFormatText(format)); },
            [](const QVariant& stored) { return pageFormatFromText(stored.toString()); }};
}

QString pageFormatText(const MyPdfPageFormat& format) {
    return MyMapEntryIterable::string(format.toMap());
}

MyPdfPageFormat pageFormatFromText(const QString& text) {
    // Empty text would fail the parse as well; the separate test gives it a clearer reason.
    if (text.isEmpty()) throw std::invalid_argument("the stored page format is empty");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::invalid_argument("the stored page format is no JSON: " +
                                    error.errorString().toStdString());
    // Valid JSON can also be an array such as [72.0], which has no named values to read.
    if (!document.isObject()) throw std::invalid_argument("the stored page format is no JSON object");
    // Must follow the parse, because the scan relies on valid JSON, and must use the raw text,
    // because the parsed document no longer tells 72 from 72.0.
    if (!everyNumberIsReal(text)) throw std::invalid_argument("the stored page format holds an integer");
    return MyPdfPageFormat::fromMap(document.toVariant().toMap());
}

}  // namespace printing_setting_codecs
