/*
 * Writes maps and lists of entries as JSON text through one recursive writer. The public functions
 * build a JsonWriter with an empty or two-blank indent and start it at depth 0. Containers call
 * write for their members one level deeper, and wrap then joins the finished texts with brackets
 * and line breaks. Scalars end the recursion, and a value without a JSON form throws, so no
 * partial text is returned.
 */
#include "extensions/my_map.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace {

// Quotes and backslashes must be escaped or they would end or alter the string. Characters from
// 0x20 up otherwise pass unchanged, including Arabic letters.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\b':
                out += QStringLiteral("\\b");
                break;
            case '\f':
                out += QStringLiteral("\\f");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    return out + u'"';
}

// Shortest text that reads back as the same real; whole reals keep ".0".
QString real(double value) {
    if (!std::isfinite(value)) throw std::invalid_argument("JSON has no text for NaN or infinity");
    // Precision 0 drops the decimal point, so it is put back: 12.0 gives "12.0", where the integer
    // 12 gives "12". From 1e21 on, whole reals take the exponent form below.
    if (value == std::trunc(value) && std::abs(value) < 1e21) return QString::number(value, 'f', 0) + ".0";
    if (std::abs(value) >= 1e-6 && std::abs(value) < 1e21)
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    // "1.5e-07" becomes "1.5e-7".
    QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
    // An exponent is certain to be present here, because the 'e' format was used.
    const qsizetype e = text.indexOf(u'e');
    // Skips the "e" and its sign to reach the first exponent digit. The loop stops before the last
    // character, so at least one digit remains.
    qsizetype digits = e + 2;
    while (digits < text.size() - 1 && text[digits] == u'0') text.remove(digits, 1);
    return text;
}

class JsonWriter {
public:
    explicit JsonWriter(QString indent) : indent_(std::move(indent)) {}

    // The stored type alone picks the form: a string "5" stays quoted and is not turned into a
    // number.
    QString write(const QVariant& value, int depth = 0) const {
        switch (value.typeId()) {
            // A default-constructed QVariant holds no type and is written as null, like an
            // explicit null pointer.
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                return QStringLiteral("null");
            case QMetaType::Bool:
                return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::Long:
                return QString::number(value.toLongLong());
            // Unsigned types are read apart from signed ones, as values above 2^63 - 1 do not fit
            // a qlonglong.
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::UShort:
            case QMetaType::ULong:
                return QString::number(value.toULongLong());
            // A float is widened first, so its text is the shortest for the double: 0.1f gives
            // 0.10000000149011612.
            case QMetaType::Double:
            case QMetaType::Float:
                return real(value.toDouble());
            case QMetaType::QString:
                return quoted(value.toString());
            case QMetaType::QStringList:
            case QMetaType::QVariantList:
                return list(value.toList(), depth);
            case QMetaType::QVariantMap:
                return object(value.toMap(), depth);
            case QMetaType::QVariantHash: {
                // A hash has no fixed order; going through a map sorts the keys, so equal hashes
                // give equal text.
                QVariantMap sorted;
                const QVariantHash hash = value.toHash();
                for (auto it = hash.begin(); it != hash.end(); ++it) sorted.insert(it.key(), it.value());
                return object(sorted, depth);
            }
            default:
                throw std::invalid_argument(std::string("JSON has no text for a value of type ") +
                                            value.metaType().name());
        }
    }

    QString object(const QVariantMap& map, int depth) const {
        QList<std::pair<QString, QVariant>> entries;
        for (auto it = map.begin(); it != map.end(); ++it) entries.append({it.key(), it.value()});
        return object(entries, depth);
    }

    // Entries are written in the order given and keys are not compared, so a repeated key appears
    // twice. The map overload ends here too, which keeps both forms alike.
    QString object(const QList<std::pair<QString, QVariant>>& entries, int depth) const {
        QStringList texts;
        for (const auto& [key, value] : entries)
            texts << quoted(key) + (indent_.isEmpty() ? ":" : ": ") + write(value, depth + 1);
        return wrap(u'{', texts, u'}', depth);
    }

private:
    QString list(const QVariantList& items, int depth) const {
        QStringList entries;
        for (const QVariant& item : items) entries << write(item, depth + 1);
        return wrap(u'[', entries, u']', depth);
    }

    QString wrap(QChar open, const QStringList& entries, QChar close, int depth) const {
        // An empty container stays "{}" or "[]" even when indenting.
        if (entries.isEmpty()) return QString(open) + close;
        if (indent_.isEmpty()) return open + entries.join(u',') + close;
        // Members sit one level deeper than the closing bracket. With two blanks at depth 1,
        // members start after four blanks and the bracket after two.
        const QString inner = "\n" + indent_.repeated(depth + 1);
        return open + inner + entries.join(u',' + inner) + "\n" + indent_.repeated(depth) + close;
    }

    QString indent_;
};

}  // namespace

QList<std::pair<QString, QVariant>> MyMap::tuple(const QVariantMap& map) {
    QList<std::pair<QString, QVariant>> pairs;
    for (auto it = map.begin(); it != map.end(); ++it) pairs.append({it.key(), it.value()});
    return pairs;
}

QString MyMap::string(const QVariantMap& map) {
    return JsonWriter({}).object(map, 0).trimmed();
}

QString MyMapEntryIterable::string(const QList<std::pair<QString, QVariant>>& entries) {
    return JsonWriter({}).object(entries, 0).trimmed();
}

QString MyMap::prittyString(const QVariantMap& map) {
    return JsonWriter(QStringLiteral("  ")).object(map, 0).trimmed();
}
