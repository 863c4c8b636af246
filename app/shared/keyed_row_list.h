#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <any>
#include <functional>
#include <type_traits>
#include <vector>

// A vertical list of row widgets of one fixed height, scrolled per pixel.
// Each row belongs to a key (a document id): sync() keeps the widget of every
// key that stays, moves it to its new place, and tells it its item only when
// the item changed; rows of keys that left are deleted, new keys get new rows.
// Rows are placed at index × height in a column of fixed height, so a sync
// costs no layout pass over the whole list. Rows span the full width and take
// the list's layout direction.
class KeyedRowList : public QScrollArea {
    Q_OBJECT
public:
    explicit KeyedRowList(int rowHeight, QWidget* parent = nullptr);

    int rowHeight() const { return rowHeight_; }

    int count() const { return static_cast<int>(rows_.size()); }
    QWidget* rowAt(int index) const { return rows_.at(std::size_t(index)).widget; }
    QWidget* rowFor(const QString& key) const;
    QStringList keys() const;

    // Brings the rows in line with items, in their order. keyOf(item) gives an
    // item's key; make(item) a new row widget (the list takes it); update(row,
    // item) runs for a kept row whose item is no longer same(old, new). An item
    // whose key came earlier in the list is skipped.
    template <class T, class KeyOf, class Make, class Update, class Same = std::equal_to<>>
    void sync(const QList<T>& items, KeyOf keyOf, Make make, Update update, Same same = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QString key;
        QWidget* widget = nullptr;
        std::any item;
        bool fresh = false;
    };

    // The current row of key, moved out (empty when there is none).
    Row takeRow(const QString& key);
    // Deletes the rows not taken and shows the given ones in their order.
    void replaceRows(std::vector<Row> rows);
    void placeRows();

    QWidget* column_;
    int rowHeight_;
    std::vector<Row> rows_;
    QHash<QString, std::size_t> indexOfKey_;
};

template <class T, class KeyOf, class Make, class Update, class Same>
void KeyedRowList::sync(const QList<T>& items, KeyOf keyOf, Make make, Update update, Same same) {
    using RowWidget = std::remove_pointer_t<std::invoke_result_t<Make&, const T&>>;
    std::vector<Row> next;
    next.reserve(std::size_t(items.size()));
    QHash<QString, bool> placed;
    for (const T& item : items) {
        QString key = keyOf(item);
        if (placed.contains(key)) continue;
        placed.insert(key, true);
        Row row = takeRow(key);
        if (!row.widget) {
            row.key = std::move(key);
            row.widget = make(item);
            row.item = item;
            row.fresh = true;
        } else if (const T* before = std::any_cast<T>(&row.item); !before || !same(*before, item)) {
            update(static_cast<RowWidget*>(row.widget), item);
            row.item = item;
        }
        next.push_back(std::move(row));
    }
    replaceRows(std::move(next));
}
