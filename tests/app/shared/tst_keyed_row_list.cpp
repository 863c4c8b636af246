/*
 * Drives a keyed row list through syncs and checks that a key that stays keeps its widget, a new
 * key gets one fresh widget and a dropped key loses its own. Test cases give their lists as short
 * text specs, which rowsOf and idsOf turn into items and keys. CountingList passes the items to
 * the list and records which callbacks ran, so a test can compare the work done with the work
 * expected. A second test checks placement, the scroll bar and pixel scrolling with fifty rows in
 * both layout directions.
 */
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

#include "shared/keyed_row_list.h"

namespace {

constexpr int kRowHeight = 30;

struct Row {
    QString id;
    QString text;
    bool operator==(const Row&) const = default;
};

// "a:1" is the item a with the text 1; a bare key has an empty text.
QList<Row> rowsOf(const QStringList& specs) {
    QList<Row> rows;
    // The text is all that follows the first colon, so "b:changed" gives the id b and the text
    // changed, and later colons would stay in the text.
    for (const QString& spec : specs) rows.append({spec.section(':', 0, 0), spec.section(':', 1)});
    return rows;
}

QStringList idsOf(const QStringList& specs) {
    QStringList ids;
    for (const QString& spec : specs) ids << spec.section(':', 0, 0);
    return ids;
}

// A list of labels that counts the rows it made and the updates of each key.
struct CountingList {
    KeyedRowList list{kRowHeight};
    // Both records run on over every sync. A test that wants the work of one sync alone has to
    // reset them just before it.
    int made = 0;
    QStringList updated;

    void sync(const QList<Row>& rows) {
        list.sync(
            rows, [](const Row& row) { return row.id; },
            [this](const Row& row) {
                // Making a row does not touch updated, so that list names only keys whose existing
                // label was handed back for new content.
                ++made;
                return new QLabel(row.text);
            },
            [this](QLabel* label, const Row& row) {
                updated << row.id;
                label->setText(row.text);
            });
    }
    // The cast is unchecked and holds only because the make callback in sync returns a QLabel for
    // each row. The index must be that of a present row.
    QString textAt(int index) const { return static_cast<QLabel*>(list.rowAt(index))->text(); }
};

}  // namespace

class KeyedRowListTest : public QObject {
    Q_OBJECT

private slots:
    void syncKeepsTheRowsOfKeysThatStay_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Keys in the order they should appear after the second sync. The next column holds the
        // keys whose update callback should run, in call order; new keys do not belong there.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("updated");

        const QStringList abc{"a:1", "b:2", "c:3"};
        QTest::newRow("append") << abc << QStringList{"a:1", "b:2", "c:3", "d:4"}
                                << QStringList{"a", "b", "c", "d"} << QStringList{};
        QTest::newRow("insert in the middle") << abc << QStringList{"a:1", "x:9", "b:2", "c:3"}
                                              << QStringList{"a", "x", "b", "c"} << QStringList{};
        QTest::newRow("delete") << abc << QStringList{"a:1", "c:3"} << QStringList{"a", "c"} << QStringList{};
        // A row that only changes place keeps its text, so no update is expected for it.
        QTest::newRow("move") << abc << QStringList{"c:3", "a:1", "b:2"} << QStringList{"c", "a", "b"}
                              << QStringList{};
        QTest::newRow("change one item") << abc << QStringList{"a:1", "b:changed", "c:3"}
                                         << QStringList{"a", "b", "c"} << QStringList{"b"};
        QTest::newRow("move, change and delete")
            << abc << QStringList{"b:changed", "a:1"} << QStringList{"b", "a"} << QStringList{"b"};
        QTest::newRow("same list again") << abc << abc << QStringList{"a", "b", "c"} << QStringList{};
        QTest::newRow("empty") << abc << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("from empty") << QStringList{} << abc << QStringList{"a", "b", "c"} << QStringList{};
        QTest::newRow("a repeated key shows once, as it first comes")
            << abc << QStringList{"a:1", "b:2", "a:other", "c:3"} << QStringList{"a", "b", "c"}
            << QStringList{};
    }
    void syncKeepsTheRowsOfKeysThatStay() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, updated);

        CountingList rows;
        rows.list.resize(200, 300);
        rows.list.show();
        rows.sync(rowsOf(before));
        // A QPointer turns null when its widget is destroyed, which lets the checks below tell a
        // deleted row from a kept one without touching freed memory.
        QMap<QString, QPointer<QWidget>> widgets;
        for (const QString& id : idsOf(before)) widgets.insert(id, rows.list.rowFor(id));
        // Forgets the work of the first sync, so the comparisons below see the second one alone.
        rows.made = 0;
        rows.updated.clear();

        const QList<Row> next = rowsOf(after);
        rows.sync(next);
        // Widgets given to deleteLater live on until this event is delivered. Delivering it here
        // lets dropped rows be checked for deletion at once, with no event loop running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(rows.list.keys(), shown);
        QCOMPARE(rows.updated, updated);
        int kept = 0;
        for (auto it = widgets.cbegin(); it != widgets.cend(); ++it) {
            if (shown.contains(it.key())) {
                // The same address is required, not just an equal row: a rebuilt label with the
                // right text would fail here.
                QCOMPARE(rows.list.rowFor(it.key()), it.value().data());
                ++kept;
            } else {
                QVERIFY2(it.value().isNull(), qPrintable(it.key()));
            }
        }
        // Only keys without a widget may lead to a new one. For "append" four keys are shown and
        // three were kept, so one is made; for "from empty" nothing is kept and three are made.
        QCOMPARE(rows.made, shown.size() - kept);
        for (int i = 0; i < shown.size(); ++i) {
            // Finds the first item with the key, so for the repeated key a the expected text is 1
            // and not other. Dereferencing needs each shown key to be in next.
            const Row& item = *std::ranges::find(next, shown[i], &Row::id);
            QCOMPARE(rows.textAt(i), item.text);
            QVERIFY(rows.list.rowAt(i)->isVisible());
            // At most four rows are shown, 120 pixels in a list 300 high, so no scroll bar narrows
            // them and they span the full 200. The row at index 2 starts at 60.
            QCOMPARE(rows.list.rowAt(i)->geometry(), QRect(0, i * kRowHeight, 200, kRowHeight));
        }
        QCOMPARE(rows.list.widget()->height(), shown.size() * kRowHeight);
    }

    // Rows of a fixed height, placed one under the other across the whole
    // width in either direction; the list scrolls by the pixel.
    void rowsFillTheWidthAndScrollByThePixel_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void rowsFillTheWidthAndScrollByThePixel() {
        QFETCH(Qt::LayoutDirection, direction);
        CountingList rows;
        rows.list.setLayoutDirection(direction);
        rows.list.resize(200, 300);
        rows.list.show();
        QStringList specs;
        // Specs without a colon: the keys are 0 to 49 and the texts are empty.
        for (int i = 0; i < 50; ++i) specs << QString::number(i);
        rows.sync(rowsOf(specs));

        QScrollBar* bar = rows.list.verticalScrollBar();
        // The content is 50 × 30 = 1500 high and the view 300, which leaves 1200 to scroll. The
        // check polls because the range may settle only once events have run.
        QTRY_COMPARE(bar->maximum(), 50 * kRowHeight - 300);
        QCOMPARE(rows.list.horizontalScrollBar()->maximum(), 0);
        QTRY_VERIFY(bar->isVisible());
        const int width = rows.list.viewport()->width();
        QVERIFY2(width > 100 && width < 200, qPrintable(QString::number(width)));  // the bar takes its side
        // The first two rows and the last one: an error in the row offset that adds up would show
        // at index 49, which should start at 1470.
        for (int i : {0, 1, 49}) {
            QWidget* row = rows.list.rowAt(i);
            QCOMPARE(row->geometry(), QRect(0, i * kRowHeight, width, kRowHeight));
            QCOMPARE(row->layoutDirection(), direction);
        }
        // The bar's left edge lies in the right half of the 200 pixel list for left to right and
        // in the left half for right to left.
        const QPoint barCorner = bar->mapTo(&rows.list, QPoint(0, 0));
        QCOMPARE(barCorner.x() > 100, direction == Qt::LeftToRight);

        // Seven is no multiple of the row height, so a list that moved by whole rows could not put
        // the first row at -7.
        bar->setValue(7);
        QCOMPARE(rows.list.rowAt(0)->mapTo(rows.list.viewport(), QPoint(0, 0)), QPoint(0, -7));
        // Widening the list after the sync must widen the rows too, without another sync.
        rows.list.resize(260, 300);
        QTRY_COMPARE(rows.list.rowAt(49)->width(), rows.list.viewport()->width());
    }
};

QTEST_MAIN(KeyedRowListTest)
#include "tst_keyed_row_list.moc"
