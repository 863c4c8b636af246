/*
 * Checks how far a list scrolls when space is reserved at its foot, with and without a foot
 * widget. Each test builds a List of numbered rows, shows the view, waits for row layout, scrolls
 * to the end and compares the last row's edge with the viewport's. Fixed heights for rows, view
 * and foot widget make the expected positions plain sums.
 */
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QtTest>

#include "shared/list/foot_room_list_view.h"

namespace {

constexpr int kRowHeight = 50;
constexpr int kViewHeight = 300;
constexpr int kRoom = 92;
constexpr int kFootHeight = 40;

class FixedHeightRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A height that ignores font and style keeps row arithmetic exact: 12 rows are 600 pixels on
    // any platform.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {10, kRowHeight};
    }
};

}  // namespace

// Rows scroll up clear of what floats over the list's foot, and the foot
// widget follows the last row, however many rows there are.
class FootRoomListViewTest : public QObject {
    Q_OBJECT

    struct List {
        // The view uses the model and delegate without owning them. Members are destroyed in
        // reverse order, so the view goes before both.
        QStringListModel model;
        FixedHeightRows rows;
        FootRoomListView view;
        // Parentless until a test hands it over, and a QPointer so that it reads null once the
        // view has deleted it.
        QPointer<QLabel> foot = new QLabel(QStringLiteral("The last row"));

        explicit List(int count) {
            QStringList texts;
            for (int row = 0; row < count; ++row) texts << QString::number(row);
            model.setStringList(texts);
            view.setFrameShape(QFrame::NoFrame);
            // Per-pixel scrolling lets the end position fall inside a row; per-item steps could
            // not match the exact sums below.
            view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            view.setUniformItemSizes(true);
            view.setItemDelegate(&rows);
            view.setModel(&model);
            foot->setFixedHeight(kFootHeight);
            view.resize(200, kViewHeight);
        }
        // The view owns the foot widget once it has it.
        ~List() {
            if (foot && !foot->parent()) delete foot;
        }
        // QRect::bottom() is the last pixel inside the rectangle, so one is added to get the edge
        // where the next thing starts.
        int lastRowBottom() const { return view.visualRect(model.index(model.rowCount() - 1)).bottom() + 1; }
        void scrollToEnd() { view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum()); }
    };

private slots:
    void theLastRowScrollsClearOfTheRoom_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("withFoot");
        QTest::newRow("more rows than fit") << 12 << false;
        QTest::newRow("rows that just fit") << 5 << false;
        QTest::newRow("few rows") << 2 << false;
        QTest::newRow("more rows than fit, with the end message") << 12 << true;
        QTest::newRow("rows that just fit, with the end message") << 5 << true;
    }
    void theLastRowScrollsClearOfTheRoom() {
        QFETCH(int, rows);
        QFETCH(bool, withFoot);
        List list(rows);
        if (withFoot) list.view.setFootWidget(list.foot);
        list.view.setFootRoom(kRoom);
        list.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        // Item views lay out lazily; measuring before the first row has its height would read
        // stale geometry.
        QTRY_COMPARE(list.view.visualRect(list.model.index(0)).height(), kRowHeight);

        list.scrollToEnd();
        const int viewport = list.view.viewport()->height();
        // In a 300 pixel viewport, 5 rows take 250. With room 92 the last row must end at 208,
        // with the foot widget at 168. Two rows need only 192, so nothing scrolls.
        const int under = kRoom + (withFoot ? kFootHeight : 0);
        QVERIFY2(
            list.lastRowBottom() <= viewport - under,
            qPrintable(QStringLiteral("last row ends at %1 of %2").arg(list.lastRowBottom()).arg(viewport)));
        // No more scrolling than the room needs.
        if (rows * kRowHeight + under > viewport)
            QCOMPARE(list.lastRowBottom(), viewport - under);
        else
            QCOMPARE(list.view.verticalScrollBar()->maximum(), 0);
        if (withFoot) {
            QCOMPARE(list.foot->parentWidget(), list.view.viewport());
            QCOMPARE(list.foot->geometry().top(), list.lastRowBottom());
            QCOMPARE(list.foot->height(), kFootHeight);
        }
    }

    // A hidden foot widget takes no room; shown again, it follows the rows.
    void aHiddenFootWidgetTakesNoRoom() {
        List list(12);
        list.view.setFootWidget(list.foot);
        list.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        QTRY_COMPARE(list.view.visualRect(list.model.index(0)).height(), kRowHeight);
        list.foot->hide();
        list.scrollToEnd();
        QCOMPARE(list.lastRowBottom(), list.view.viewport()->height());
        list.foot->show();
        // Showing the widget lengthens the scroll range, so the earlier end position is no longer
        // the end.
        list.scrollToEnd();
        QCOMPARE(list.lastRowBottom(), list.view.viewport()->height() - kFootHeight);
        QCOMPARE(list.foot->geometry().top(), list.lastRowBottom());
    }
};

QTEST_MAIN(FootRoomListViewTest)
#include "tst_foot_room_list_view.moc"
