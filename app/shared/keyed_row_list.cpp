/*
 * Keeps row widgets stacked in one column and finds them by key through a hash of positions. A
 * sync first moves the staying rows out with takeRow, then replaceRows drops what is left and
 * rebuilds rows and hash together. Between the two, rows_ still holds the taken entries with a
 * null widget, so the list is whole again only after replaceRows.
 */
#include "shared/keyed_row_list.h"

#include <QEvent>
#include <QScrollBar>

KeyedRowList::KeyedRowList(int rowHeight, QWidget* parent)
    : QScrollArea(parent), column_(new QWidget), rowHeight_(std::max(1, rowHeight)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column takes the viewport's width and keeps the rows' height.
    setWidgetResizable(true);
    column_->setFixedHeight(0);
    column_->installEventFilter(this);
    setWidget(column_);
}

QWidget* KeyedRowList::rowFor(const QString& key) const {
    const auto found = indexOfKey_.constFind(key);
    return found == indexOfKey_.cend() ? nullptr : rows_[*found].widget;
}

QStringList KeyedRowList::keys() const {
    QStringList keys;
    keys.reserve(count());
    for (const Row& row : rows_) keys << row.key;
    return keys;
}

KeyedRowList::Row KeyedRowList::takeRow(const QString& key) {
    const auto found = indexOfKey_.constFind(key);
    if (found == indexOfKey_.cend()) return {};
    Row row = std::move(rows_[*found]);
    // Moving a Row only copies its raw pointer, so it is cleared here; otherwise replaceRows would
    // delete a widget that is being kept.
    rows_[*found].widget = nullptr;
    indexOfKey_.erase(found);
    return row;
}

void KeyedRowList::replaceRows(std::vector<Row> rows) {
    // Later, so that a row may sync the list from one of its own signals.
    for (Row& gone : rows_)
        if (gone.widget) {
            gone.widget->hide();
            gone.widget->deleteLater();
        }
    rows_ = std::move(rows);
    indexOfKey_.clear();
    indexOfKey_.reserve(qsizetype(rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i) indexOfKey_.insert(rows_[i].key, i);
    column_->setFixedHeight(count() * rowHeight_);
    // Needed even though a resize of the column also places the rows: swapping two rows leaves the
    // height unchanged, so no resize would come.
    placeRows();
    // A child widget added to a visible parent stays hidden until shown, so new rows are shown
    // once they have their place.
    for (Row& row : rows_)
        if (std::exchange(row.fresh, false)) row.widget->show();
}

void KeyedRowList::placeRows() {
    const int width = column_->width();
    for (int i = 0; i < count(); ++i) {
        QWidget* row = rows_[std::size_t(i)].widget;
        if (row->parentWidget() != column_) row->setParent(column_);
        row->setGeometry(0, i * rowHeight_, width, rowHeight_);
    }
}

bool KeyedRowList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == column_ && event->type() == QEvent::Resize) placeRows();
    return QScrollArea::eventFilter(watched, event);
}
