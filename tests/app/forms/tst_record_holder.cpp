#include <QtTest>

#include "shared/forms/record_holder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A record equal to another of the same id, as the app's models are.
struct Record {
    QString id;
    QString name;
    int quantity = 0;

    bool operator==(const Record& other) const { return id == other.id; }
    Record withName(QString value) const {
        Record copy = *this;
        copy.name = std::move(value);
        return copy;
    }
};

}  // namespace

class RecordHolderTest : public QObject {
    Q_OBJECT

private slots:
    // Each input replaces the record and is announced, although the record's
    // equality sees no difference; the record the editor was given stays.
    void everyChangeIsKeptAndAnnounced() {
        const Record given{u"c1"_s, u"Amel"_s, 6};
        RecordHolder<Record> holder(given);
        QSignalSpy changes(&holder, &RecordNotifier::changed);

        holder.update([](const Record& record) { return record.withName(u"Amina"_s); });
        holder.update([](const Record& record) {
            Record copy = record;
            copy.quantity = 9;
            return copy;
        });

        QCOMPARE(changes.count(), 2);
        QCOMPARE(holder.value().name, u"Amina"_s);
        QCOMPARE(holder.value().quantity, 9);
        QCOMPARE(given.name, u"Amel"_s);
        QCOMPARE(given.quantity, 6);

        holder.replace(Record{u"c2"_s, u"Other"_s, 1});
        QCOMPARE(changes.count(), 3);
        QCOMPARE(holder.value().id, u"c2"_s);
    }
};

QTEST_GUILESS_MAIN(RecordHolderTest)
#include "tst_record_holder.moc"
