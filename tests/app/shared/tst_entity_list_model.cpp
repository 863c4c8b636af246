/*
 * Checks that a list model updates its rows by id with the smallest fitting signals instead of
 * resetting. Short specs such as "a b* c" are turned into rows, one list is set, and a second one
 * is set while a mirror replays the signals on its own ids. If the mirror and the model then
 * agree, the signals described the change truthfully. Further tests cover time roles, a custom
 * comparison, chunked lists, restarts and the data roles, and the last one repeats the replay on
 * thousands of shuffled rows.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "shared/list/entity_list_model.h"

namespace {

struct Row {
    QString id;
    QString text;
    // Compares id and text, so "b" and "b*" share an id but are unequal; that difference is what
    // the tests expect to be reported as a change.
    bool operator==(const Row&) const = default;
};

// "a b* c": the rows a, b and c; a star marks a new version of that row's item.
QList<Row> rowsOf(const QString& spec) {
    QList<Row> rows;
    // Skipping empty parts makes the empty spec give no rows, rather than one row with an empty
    // id.
    for (const QString& token : spec.split(u' ', Qt::SkipEmptyParts)) {
        const bool changed = token.endsWith(u'*');
        rows.append(
            {changed ? token.chopped(1) : token, changed ? QStringLiteral("2") : QStringLiteral("1")});
    }
    return rows;
}

// Reads through index() and data() as a view would, so the result can be checked against items()
// as a separate path.
QStringList idsIn(const QAbstractItemModel& model) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.index(row, 0).data(EntityListModelBase::IdRole).toString();
    return ids;
}

// Replays the model's signals on a list of ids of its own: a signal that does
// not say what the model did leaves the mirror different from the model.
struct Mirror {
    // The ids are copied at construction, so create the mirror after the starting rows are set and
    // before the update under test. The lambdas hold this pointer and the connections have no
    // context object, so the mirror must stay where it is, and the model must not emit these
    // signals once it is gone.
    explicit Mirror(QAbstractItemModel& model) : model(model), ids(idsIn(model)) {
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
                // The rows are already in the model when this signal arrives, so their ids can be
                // read there. Going upwards puts each id at its final place. The member is reached
                // through this because the plain name would mean the constructor's parameter,
                // which is not captured.
                for (int row = first; row <= last; ++row)
                    ids.insert(row, this->model.index(row, 0).data(EntityListModelBase::IdRole).toString());
                inserted += last - first + 1;
            });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int last) {
                             ids.remove(first, last - first + 1);
                             removed += last - first + 1;
                         });
        QObject::connect(
            &model, &QAbstractItemModel::rowsMoved,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                QCOMPARE(first, last);
                // The signal gives the destination as counted before the row is taken out, while
                // QList::move wants the final position. Moving a down in "a b c d e" to get "b c d
                // a e" reports 0 and 4, which becomes move(0, 3); a move up needs no correction.
                ids.move(first, destination > first ? destination - 1 : destination);
                ++moves;
            });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& top, const QModelIndex& bottom) {
                             QCOMPARE(top.row(), bottom.row());
                             // The id comes from the mirror, not the model, so a change signalled
                             // for a row before the matching move or insert was announced shows up
                             // as the wrong id.
                             changed << ids.at(top.row());
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] {
            ids = idsIn(this->model);
            ++resets;
        });
    }

    QAbstractItemModel& model;
    QStringList ids;
    int inserted = 0;
    int removed = 0;
    int moves = 0;
    int resets = 0;
    // Kept in the order of the signals, and compared in that order.
    QStringList changed;
};

}  // namespace

class EntityListModelTest : public QObject {
    Q_OBJECT

private slots:
    void setRowsBringsTheRowsInLineById_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The exact number of rowsMoved signals expected, so an update that moves more rows than
        // needed fails even if the final order is right.
        QTest::addColumn<int>("moves");
        QTest::addColumn<QStringList>("changed");

        QTest::newRow("insert at the front") << "a b c"
                                             << "x a b c" << 0 << QStringList();
        QTest::newRow("insert in the middle") << "a b c"
                                              << "a x y b c" << 0 << QStringList();
        QTest::newRow("insert at the end") << "a b c"
                                           << "a b c x" << 0 << QStringList();
        QTest::newRow("remove") << "a b c d e"
                                << "a c" << 0 << QStringList();
        QTest::newRow("move up") << "a b c d e"
                                 << "d a b c e" << 1 << QStringList();
        QTest::newRow("move down") << "a b c d e"
                                   << "b c d a e" << 1 << QStringList();
        QTest::newRow("swap neighbours") << "a b c d"
                                         << "a c b d" << 1 << QStringList();
        // No two of the four rows keep their relative order, so one can stay and three have to
        // move.
        QTest::newRow("reverse") << "a b c d"
                                 << "d c b a" << 3 << QStringList();
        QTest::newRow("moved and changed") << "a b c d"
                                           << "d* a b c" << 1 << QStringList{"d"};
        QTest::newRow("change one") << "a b c"
                                    << "a b* c" << 0 << QStringList{"b"};
        // Of the kept rows a, c, e and f, the first three are still in order, so only f moves.
        // Here x and y are inserted, b and d removed.
        QTest::newRow("several at once") << "a b c d e f"
                                         << "f x a c* e* y" << 1 << QStringList{"c", "e"};
        // The first b has text "2" and the last has "1". Were the last to win, b would equal the
        // old row and no change would be reported.
        QTest::newRow("the first of repeated ids counts") << "a b c"
                                                          << "a b* a c b" << 0 << QStringList{"b"};
        QTest::newRow("empty to full") << ""
                                       << "a b c" << 0 << QStringList();
        QTest::newRow("full to empty") << "a b c"
                                       << "" << 0 << QStringList();
        QTest::newRow("the same again") << "a b c"
                                        << "a b c" << 0 << QStringList();
    }
    void setRowsBringsTheRowsInLineById() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, moves);
        QFETCH(QStringList, changed);

        EntityListModel<Row> model;
        // Attached while the model is still empty, so the tester checks the first filling as well
        // as the update.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        const QStringList beforeIds = idsIn(model);
        // Persistent indexes follow a row only if the model announces its moves properly; they are
        // taken now to be checked after the update.
        QList<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row) held << QPersistentModelIndex(model.index(row, 0));

        Mirror mirror(model);
        model.setRows(rowsOf(after));

        // The expected rows: each id once, where it first comes.
        QStringList expected;
        QList<Row> expectedRows;
        for (const Row& row : rowsOf(after))
            if (!expected.contains(row.id)) {
                expected << row.id;
                expectedRows << row;
            }
        QCOMPARE(idsIn(model), expected);
        QCOMPARE(model.items(), expectedRows);
        QCOMPARE(mirror.ids, expected);
        QCOMPARE(mirror.resets, 0);
        QCOMPARE(mirror.moves, moves);
        QCOMPARE(mirror.changed, changed);
        // Only ids that came or left are inserted or removed.
        const auto count = [](const QStringList& ids, const QStringList& others) {
            return int(std::ranges::count_if(ids, [&](const QString& id) { return !others.contains(id); }));
        };
        // A move reported as a removal plus an insertion would raise both counts above the number
        // of ids that really came or left.
        QCOMPARE(mirror.inserted, count(expected, beforeIds));
        QCOMPARE(mirror.removed, count(beforeIds, expected));
        // A row that stayed keeps its index, wherever it went.
        for (qsizetype i = 0; i < held.size(); ++i) {
            const bool stays = expected.contains(beforeIds[i]);
            QCOMPARE(held[i].isValid(), stays);
            if (stays) QCOMPARE(held[i].data(EntityListModelBase::IdRole).toString(), beforeIds[i]);
        }
    }

    // Rows that came in or changed carry the time of it; the list's first
    // rows and rows of a restart are no news.
    void timeRolesMarkWhatChanged() {
        EntityListModel<Row> model;
        // Read before any rows are set, and compared with >= because the clock may not advance
        // between two calls.
        const qint64 start = EntityListModelBase::clockMs();
        model.setRows(rowsOf("a b c"));
        const auto at = [&](int row, int role) { return model.index(row, 0).data(role).toLongLong(); };
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(at(row, EntityListModelBase::AddedAtRole), 0);
            QCOMPARE(at(row, EntityListModelBase::ChangedAtRole), 0);
        }
        // c slides from row 2 to row 3 only because x comes in before it, which must not count as
        // a change to c.
        model.setRows(rowsOf("a x b* c"));
        QCOMPARE(at(0, EntityListModelBase::AddedAtRole), 0);
        QVERIFY(at(1, EntityListModelBase::AddedAtRole) >= start);
        QCOMPARE(at(1, EntityListModelBase::ChangedAtRole), 0);
        QVERIFY(at(2, EntityListModelBase::ChangedAtRole) >= start);
        QCOMPARE(at(3, EntityListModelBase::ChangedAtRole), 0);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Even y, an id the model has not held before, gets no added time here, and the times x
        // and b* earned above are gone.
        model.restart(rowsOf("c x y y"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(idsIn(model), QStringList({"c", "x", "y"}));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(at(row, EntityListModelBase::AddedAtRole), 0);
            QCOMPARE(at(row, EntityListModelBase::ChangedAtRole), 0);
        }
    }

    // An item without a full ==: the page's comparison decides what changed,
    // and the model keeps the newest item either way.
    void aGivenComparisonDecidesWhatChanged() {
        EntityListModel<Row> model(nullptr, [](const Row& a, const Row& b) { return a.id == b.id; });
        model.setRows(rowsOf("a b"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRows(rowsOf("a b*"));
        // Row's own == would have reported b; the comparison by id finds nothing to signal
        // although the stored text is now "2".
        QCOMPARE(changed.size(), 0);
        QCOMPARE(model.itemAt(1).text, QStringLiteral("2"));
    }

    // A paged list's chunks, the item at their seam given twice, make one list;
    // the rows stay as they were when the page's own lists change afterwards.
    void chunksMergeByIdAndStayTheModels() {
        EntityListModel<Row> model;
        // c ends one chunk with text "1" and starts the next with "2"; the expected list has the
        // first of them.
        std::vector<QList<Row>> chunks{rowsOf("a b c"), rowsOf("c* d"), rowsOf("e")};
        model.setChunks(chunks);
        QCOMPARE(model.items(), rowsOf("a b c d e"));
        chunks[0][1].text = QStringLiteral("3");
        chunks[1].clear();
        chunks.clear();
        QCOMPARE(model.itemAt(1).text, QStringLiteral("1"));
        QCOMPARE(model.itemAt(3).id, QStringLiteral("d"));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The same list is cut at other places than before, and only b differs, so the chunk
        // borders themselves must cause no signal.
        model.setChunks({rowsOf("a b*"), rowsOf("c d e")});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.items(), rowsOf("a b* c d e"));
    }

    // Following a paged list resets only when the list started again.
    void followingResetsOnlyOnARestart() {
        EntityListModel<Row> model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.follow({rowsOf("a b")}, 0);
        model.follow({rowsOf("a b"), rowsOf("b c")}, 0);
        QCOMPARE(reset.size(), 0);
        // One signal for a and b together, then one for c; the repeated b adds none.
        QCOMPARE(inserted.size(), 2);
        // The changed number is what calls for the reset, even though a is in both lists. With the
        // number still 1, the next call only inserts y.
        model.follow({rowsOf("x a")}, 1);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.items(), rowsOf("x a"));
        model.follow({rowsOf("x a y")}, 1);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.items(), rowsOf("x a y"));
    }

    void rolesAnswerFromTheItem() {
        EntityListModel<Row> model;
        model.setDisplayText([](const Row& row) { return row.id.toUpper(); });
        model.setToolTipText([](const Row& row) { return QStringLiteral("<b>%1</b>").arg(row.id); });
        model.setRows(rowsOf("a b*"));
        const QModelIndex second = model.index(1, 0);
        QCOMPARE(second.data(Qt::DisplayRole).toString(), QStringLiteral("B"));
        QCOMPARE(second.data(Qt::ToolTipRole).toString(), QStringLiteral("<b>b</b>"));
        QCOMPARE(second.data(EntityListModelBase::IdRole).toString(), QStringLiteral("b"));
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(second.data(EntityListModelBase::ItemRole).value<Row>(), (Row{"b", "2"}));
        QCOMPARE(model.roleNames().value(EntityListModelBase::ItemRole), QByteArray("item"));
        // A role the model has no answer for gives an invalid value.
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());
    }

    // Thousands of rows shuffled at random: the replayed signals give the
    // model's order, kept rows keep their indexes.
    void aLargeShuffleStaysConsistent() {
        EntityListModel<Row> model;
        QList<Row> rows;
        for (int i = 0; i < 2000; ++i) rows.append({QString::number(i), QStringLiteral("1")});
        model.setRows(rows);
        const QPersistentModelIndex kept(model.index(1000, 0));
        // The fixed seed makes the random numbers the same on each run, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        std::shuffle(rows.begin(), rows.end(), random);
        // The list is already shuffled, so cutting the front drops 300 ids from all over the old
        // order. The 300 new ones start with n and cannot match a numeric id, which makes both
        // counts below exact.
        rows.remove(0, 300);
        for (int i = 0; i < 300; ++i)
            rows.insert(random.bounded(int(rows.size())), {QStringLiteral("n%1").arg(i), {}});
        rows[0].text = QStringLiteral("2");

        Mirror mirror(model);
        model.setRows(rows);
        QCOMPARE(mirror.ids, idsIn(model));
        QCOMPARE(model.items(), rows);
        QCOMPARE(mirror.inserted, 300);
        QCOMPARE(mirror.removed, 300);
        // Row 1000 may be among those dropped, so the expected outcome is worked out from the new
        // list.
        const bool stays = std::ranges::any_of(rows, [](const Row& row) { return row.id == u"1000"; });
        QCOMPARE(kept.isValid(), stays);
        if (stays) QCOMPARE(kept.data(EntityListModelBase::IdRole).toString(), QStringLiteral("1000"));
    }
};

QTEST_MAIN(EntityListModelTest)
#include "tst_entity_list_model.moc"
