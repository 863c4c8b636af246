/*
 * Checks the functions that pick one number, timestamp or text out of an encoded document by its
 * dotted field path, without decoding the whole document. Most input comes from the codec; the
 * forms it is not asked to write here are made with a CBOR stream writer or given as raw bytes.
 * Numbers are compared as short texts that also name their type. The number rows run through both
 * the free function and a StoredFieldReader, which keeps state between calls and must still give
 * the same answers.
 */
#include <QCborStreamWriter>
#include <QtTest>

#include "backend/stored_number.h"
#include "backend/value_codec.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"

using backend::storedNumberAt;

namespace {

// Encoding with the real codec keeps these tests tied to the stored format: a change there shows
// up as a reader that no longer finds its field.
QByteArray stored(const QVariantMap& data) {
    return backend::ValueCodec::encodeDocument(data);
}

// "i 5", "d 2.5", or "none".
QString described(const std::optional<backend::StoredNumber>& number) {
    if (!number) return QStringLiteral("none");
    // The letter keeps the two types apart, so an integer 33 read back as a double would give "d
    // 33" and fail against "i 33".
    if (const auto* integer = std::get_if<qint64>(&*number)) return QStringLiteral("i %1").arg(*integer);
    // Seventeen significant digits tell any two different doubles apart, so a value that is off in
    // its last bit does not pass.
    return QStringLiteral("d %1").arg(std::get<double>(*number), 0, 'g', 17);
}

// {"a": [1, 2], "k": {"n": 7}} with the list, the key "k" (in two chunks)
// and the inner map of indefinite length, as other CBOR writers may store it.
QByteArray indefiniteForms() {
    return QByteArray::fromHex(
        "a2"
        "6161"
        "9f0102ff"
        "7f616b60ff"
        "bf616e07ff");
}

// Makes a document with the single field "x", for number forms written directly to the stream. The
// map is announced with one pair, so the callback has to append exactly one value.
QByteArray withNumber(auto write) {
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    writer.startMap(1);
    writer.append(QLatin1String("x"));
    write(writer);
    writer.endMap();
    return bytes;
}

}  // namespace

// The numbers the aggregates sum are read straight from a document's stored
// bytes: every other value on the way is stepped over, whatever its form.
class StoredNumberTest : public QObject {
    Q_OBJECT

private slots:
    void numbersAtFieldPaths_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        // The long values matter as much as the fields asked for: 300 bytes and 200 two-byte
        // letters need CBOR lengths of more than one byte, and a reader that steps over them
        // wrongly would lose its place before reaching later fields.
        const QByteArray document = stored({
            {"at", QVariant::fromValue(engine::Timestamp::fromMicrosecondsSinceEpoch(1'700'000'000'000'000))},
            {"blob", QByteArray(300, 'b')},
            {"place", QVariant::fromValue(engine::GeoPoint{36.7, 3.05})},
            {"items", QVariantList{QVariantMap{{"total", 1}}, "x", QVariantList{2, 3}}},
            {"note", QString(200, QChar(0x0645))},
            {"paid", QVariantMap{{"amount", 12.75}, {"deep", QVariantMap{{"n", -40}}}}},
            {"total", 33},
            {"zero", 0.0},
            {"minimum", std::numeric_limits<qlonglong>::min()},
            {"flag", true},
            {"none", QVariant::fromValue(nullptr)},
            {"text", "12"},
        });
        QTest::newRow("integer after every other type") << document << "total"
                                                        << "i 33";
        QTest::newRow("a stored 0.0 stays a double") << document << "zero"
                                                     << "d 0";
        QTest::newRow("nested") << document << "paid.amount"
                                << "d 12.75";
        QTest::newRow("nested twice, negative") << document << "paid.deep.n"
                                                << "i -40";
        // The lowest qint64 has no positive counterpart in that type, so a reader that takes the
        // magnitude first and then negates it would overflow.
        QTest::newRow("smallest integer") << document << "minimum"
                                          << "i -9223372036854775808";
        QTest::newRow("timestamp") << document << "at"
                                   << "none";
        QTest::newRow("geo point") << document << "place"
                                   << "none";
        QTest::newRow("boolean") << document << "flag"
                                 << "none";
        QTest::newRow("null") << document << "none"
                              << "none";
        QTest::newRow("text of digits") << document << "text"
                                        << "none";
        QTest::newRow("map") << document << "paid"
                             << "none";
        QTest::newRow("missing") << document << "price"
                                 << "none";
        QTest::newRow("path through a number") << document << "total.x"
                                               << "none";
        // The list does hold a map with a "total" of 1, but a path leads through maps only, so
        // that 1 must not be found.
        QTest::newRow("path through a list") << document << "items.total"
                                             << "none";
        QTest::newRow("a key's prefix is not the key") << document << "tot"
                                                       << "none";
        // The slot also reads "text" as a text from these bytes, so the two readers have to agree
        // on a truncated document as well.
        QTest::newRow("cut short") << document.left(document.size() - 1) << "text"
                                   << "none";
        QTest::newRow("not a document") << QByteArray("\x83\x01\x02\x03", 4) << "total"
                                        << "none";
        QTest::newRow("nothing") << QByteArray() << "total"
                                 << "none";

        QTest::newRow("indefinite lengths stepped over") << indefiniteForms() << "k.n"
                                                         << "i 7";
        // 1.5 here and 2.25 below are exact in the narrow float formats, so widening them to
        // double leaves no rounding in the expected text.
        QTest::newRow("half float") << withNumber([](QCborStreamWriter& w) { w.append(qfloat16(1.5)); })
                                    << "x"
                                    << "d 1.5";
        QTest::newRow("single float") << withNumber([](QCborStreamWriter& w) { w.append(2.25f); }) << "x"
                                      << "d 2.25";
        // 2^63 is one more than the largest qint64, so it can only come back as a double; cast to
        // an integer it would turn negative.
        QTest::newRow("unsigned beyond 64-bit signed")
            << withNumber([](QCborStreamWriter& w) { w.append(quint64(1) << 63); }) << "x"
            << "d 9.2233720368547758e+18";
    }

    void numbersAtFieldPaths() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(described(storedNumberAt(bytes, path.toUtf8())), expected);
        // The reader the aggregates use reads the same, the document indexed
        // once for several reads or read afresh after another one.
        backend::StoredFieldReader reader;
        // The same bytes are asked for twice in a row, so the second answer may come from the
        // index the first one built.
        QCOMPARE(described(reader.numberAt(bytes, path.toUtf8())), expected);
        QCOMPARE(described(reader.numberAt(bytes, path.toUtf8())), expected);
        // These two compare the readers with each other rather than with a fixed value, since the
        // rows differ in whether they hold the fields at all.
        QCOMPARE(reader.timestampAt(bytes, "at"), backend::storedTimestampAt(bytes, "at"));
        QCOMPARE(reader.textAt(bytes, "text"), backend::storedTextAt(bytes, "text"));
        // Another document in between must replace the index: left over from the large document,
        // it would answer 33 instead of 7. The last read then goes back to the first bytes.
        QCOMPARE(described(reader.numberAt(stored({{"total", 7}}), "total")), QString("i 7"));
        QCOMPARE(described(reader.numberAt(bytes, path.toUtf8())), expected);
    }

    // Timestamps are read by their own tag: a number, a geo point or a
    // tagged value of another kind is not one.
    void timestampsAtFieldPaths() {
        // The final 456 microseconds would be lost if the value passed through milliseconds on its
        // way.
        const qint64 at = 1'700'000'000'123'456;
        const QByteArray document = stored({
            {"paid",
             QVariantMap{{"on", QVariant::fromValue(engine::Timestamp::fromMicrosecondsSinceEpoch(at))}}},
            {"before", QVariant::fromValue(engine::Timestamp::fromMicrosecondsSinceEpoch(-5))},
            {"total", 33},
            {"place", QVariant::fromValue(engine::GeoPoint{36.7, 3.05})},
            {"text", "2026-03-30"},
        });
        QCOMPARE(backend::storedTimestampAt(document, "paid.on"), std::optional<qint64>(at));
        QCOMPARE(backend::storedTimestampAt(document, "before"), std::optional<qint64>(-5));
        // "text" looks like a date and "paid" contains a timestamp, yet neither is one itself.
        for (const char* other : {"total", "place", "text", "paid", "missing"})
            QVERIFY2(!backend::storedTimestampAt(document, other), other);
        // Holds the same integer that is accepted above, so the tag alone is what makes the reader
        // refuse it.
        QByteArray otherTag;
        QCborStreamWriter writer(&otherTag);
        writer.startMap(1);
        writer.append(QLatin1String("x"));
        writer.append(QCborTag(1));  // a standard epoch time, not how our timestamps are kept
        writer.append(qint64(at));
        writer.endMap();
        QVERIFY(!backend::storedTimestampAt(otherTag, "x"));
    }

    void textsAtFieldPaths() {
        const QByteArray document = stored({{"status", "done"},
                                            {"paid", QVariantMap{{"by", QString::fromUtf8("نقدا")}}},
                                            {"total", 33},
                                            {"none", QVariant::fromValue(nullptr)}});
        QCOMPARE(backend::storedTextAt(document, "status"), std::optional<QByteArray>("done"));
        // Texts come back as their UTF-8 bytes, not as a QString, hence the comparison with a byte
        // array.
        QCOMPARE(backend::storedTextAt(document, "paid.by"), std::optional<QByteArray>(QByteArray("نقدا")));
        for (const char* other : {"total", "none", "paid", "missing"})
            QVERIFY2(!backend::storedTextAt(document, other), other);
        // The chunks of a text of indefinite length, joined.
        QCOMPARE(backend::storedTextAt(indefiniteForms(), "k.n"), std::nullopt);
        QCOMPARE(backend::storedTextAt(QByteArray::fromHex("a161617f6261626163ff"), "a"),
                 std::optional<QByteArray>("abc"));
    }
};

QTEST_GUILESS_MAIN(StoredNumberTest)
#include "tst_stored_number.moc"
