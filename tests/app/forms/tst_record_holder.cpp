#include <QtTest>

#include "shared/forms/record_holder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A record equal to another of the same id, as the app's models are.
struct Record {
    QString id;
    QString name;
    int quantity = 0;
    QString note;

    bool operator==(const Record& other) const { return id == other.id; }
    Record withName(QString value) const {
        Record copy = *this;
        copy.name = std::move(value);
        return copy;
    }
};

QList<RecordField<Record>> fields() {
    return {RecordField<Record>::of(u"Name"_s, &Record::name),
            RecordField<Record>::of(u"Quantity"_s, &Record::quantity)};
}

}  // namespace

class RecordHolderTest : public QObject {
    Q_OBJECT

private slots:
    // Each input replaces the record and is announced, although the record's
    // equality sees no difference; the record the editor was given stays.
    void everyChangeIsKeptAndAnnounced() {
        const Record given{u"c1"_s, u"Amel"_s, 6, {}};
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

        holder.replace(Record{u"c2"_s, u"Other"_s, 1, {}});
        QCOMPARE(changes.count(), 3);
        QCOMPARE(holder.value().id, u"c2"_s);
    }

    // A live change from elsewhere against what the user typed: untouched
    // fields follow it, typed ones stay, and Save has a conflict to settle
    // only where both sides changed a field to different values.
    void aLiveChangeKeepsWhatWasTyped_data() {
        QTest::addColumn<QStringList>("typedNames");
        QTest::addColumn<int>("typedQuantity");
        QTest::addColumn<QString>("remoteName");
        QTest::addColumn<int>("remoteQuantity");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<int>("shownQuantity");
        QTest::addColumn<QStringList>("touched");
        QTest::addColumn<QStringList>("conflicts");
        const QStringList none;
        const QStringList name{u"Name"_s};
        const QStringList quantity{u"Quantity"_s};
        QTest::newRow("an untouched field changes")
            << none << 9 << u"Amina"_s << 6 << u"Amina"_s << 9 << quantity << none;
        QTest::newRow("a touched field changes")
            << QStringList{u"Samir"_s} << -1 << u"Amina"_s << 6 << u"Samir"_s << 6 << name << name;
        QTest::newRow("both fields changed on both sides")
            << QStringList{u"Samir"_s} << 9 << u"Amina"_s << 7 << u"Samir"_s << 9 << name + quantity
            << name + quantity;
        QTest::newRow("a touched field stays as stored elsewhere")
            << QStringList{u"Samir"_s} << -1 << u"Amel"_s << 7 << u"Samir"_s << 7 << name << none;
        QTest::newRow("typed back to the original value")
            << QStringList{u"Samir"_s, u"Amel"_s} << -1 << u"Amina"_s << 6 << u"Amina"_s << 6 << none << none;
        QTest::newRow("changed elsewhere to what was typed")
            << QStringList{u"Samir"_s} << -1 << u"Samir"_s << 6 << u"Samir"_s << 6 << none << none;
    }
    void aLiveChangeKeepsWhatWasTyped() {
        QFETCH(QStringList, typedNames);
        QFETCH(int, typedQuantity);
        QFETCH(QString, remoteName);
        QFETCH(int, remoteQuantity);
        RecordHolder<Record> holder(Record{u"c1"_s, u"Amel"_s, 6, u"a"_s}, fields());
        for (const QString& typed : typedNames)
            holder.update([typed](const Record& record) { return record.withName(typed); });
        if (typedQuantity >= 0)
            holder.update([typedQuantity](Record record) {
                record.quantity = typedQuantity;
                return record;
            });
        QSignalSpy changes(&holder, &RecordNotifier::changed);

        holder.applyRemote(Record{u"c1"_s, remoteName, remoteQuantity, u"b"_s});

        QCOMPARE(changes.count(), 1);
        QTEST(holder.value().name, "shownName");
        QTEST(holder.value().quantity, "shownQuantity");
        // What is not a form field always follows the stored record.
        QCOMPARE(holder.value().note, u"b"_s);
        QTEST(holder.touched(), "touched");
        QTEST(holder.conflicts(), "conflicts");
    }

    // Both answers to a conflict, then the save: keeping mine leaves the
    // typed value to be written over theirs; taking theirs shows theirs.
    // After the save the edit starts from what was stored.
    void aConflictIsSettledEitherWay_data() {
        QTest::addColumn<bool>("keepMine");
        QTest::addColumn<QString>("shown");
        QTest::newRow("keep mine") << true << u"Samir"_s;
        QTest::newRow("take theirs") << false << u"Amina"_s;
    }
    void aConflictIsSettledEitherWay() {
        QFETCH(bool, keepMine);
        QFETCH(QString, shown);
        RecordHolder<Record> holder(Record{u"c1"_s, u"Amel"_s, 6, {}}, fields());
        holder.update([](const Record& record) { return record.withName(u"Samir"_s); });
        holder.update([](Record record) {
            record.quantity = 9;
            return record;
        });
        holder.applyRemote(Record{u"c1"_s, u"Amina"_s, 6, {}});
        QCOMPARE(holder.conflicts(), QStringList{u"Name"_s});

        holder.settle(keepMine);
        QVERIFY(holder.conflicts().isEmpty());
        QCOMPARE(holder.value().name, shown);
        // The other typed field is untouched by the answer.
        QCOMPARE(holder.value().quantity, 9);

        holder.saved(holder.value());
        QVERIFY(holder.touched().isEmpty());
        holder.applyRemote(Record{u"c1"_s, u"Nadia"_s, 9, {}});
        QCOMPARE(holder.value().name, u"Nadia"_s);
        QVERIFY(holder.conflicts().isEmpty());
    }

    // A field the save merges itself is never a conflict to settle. Once
    // saved, the form shows what was stored where it still holds what was
    // sent, and keeps what was typed while the save ran.
    void aMergedFieldIsSettledByTheSave() {
        RecordHolder<Record> holder(Record{u"c1"_s, u"Amel"_s, 6, {}}, fields());
        holder.mergeAtSave({u"Quantity"_s});
        holder.update([](Record record) {
            record.quantity = 9;
            return record;
        });
        holder.update([](const Record& record) { return record.withName(u"Samir"_s); });
        holder.applyRemote(Record{u"c1"_s, u"Amina"_s, 4, {}});
        QCOMPARE(holder.conflicts(), QStringList{u"Name"_s});
        holder.settle(true);
        const Record sent = holder.value();
        holder.update([](const Record& record) { return record.withName(u"Samia"_s); });

        holder.saved(Record{u"c1"_s, u"Samir"_s, 7, {}}, sent);
        QCOMPARE(holder.value().quantity, 7);
        QCOMPARE(holder.value().name, u"Samia"_s);
        QCOMPARE(holder.touched(), QStringList{u"Name"_s});
    }

    // A record deleted is gone until it is stored again; its form keeps
    // what was typed.
    void aDeletedRecordIsGoneUntilStoredAgain() {
        RecordHolder<Record> holder(Record{u"c1"_s, u"Amel"_s, 6, {}}, fields());
        holder.update([](const Record& record) { return record.withName(u"Samir"_s); });
        QSignalSpy changes(&holder, &RecordNotifier::changed);
        holder.markGone();
        holder.markGone();
        QVERIFY(holder.gone());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(holder.value().name, u"Samir"_s);
        holder.applyRemote(Record{u"c1"_s, u"Amel"_s, 6, {}});
        QVERIFY(!holder.gone());
        QCOMPARE(holder.value().name, u"Samir"_s);
    }
};

QTEST_GUILESS_MAIN(RecordHolderTest)
#include "tst_record_holder.moc"
