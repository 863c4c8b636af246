#include "shared/list/entity_list_model.h"

#include <algorithm>
#include <chrono>

namespace {

// Which entries of `values` (distinct numbers) form a longest increasing run
// through the list: the rows that can stay while the others move.
QList<bool> longestIncreasing(const QList<int>& values) {
    QList<bool> kept(values.size(), false);
    // tails[k]: the entry ending the best run of length k + 1 found so far.
    QList<qsizetype> tails;
    QList<qsizetype> before(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto place =
            std::lower_bound(tails.begin(), tails.end(), values[i],
                             [&](qsizetype entry, int value) { return values[entry] < value; });
        const qsizetype length = place - tails.begin();
        if (length > 0) before[i] = tails[length - 1];
        if (place == tails.end())
            tails.append(i);
        else
            *place = i;
    }
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before[i]) kept[i] = true;
    return kept;
}

}  // namespace

EntityListModelBase::EntityListModelBase(QObject* parent) : QAbstractListModel(parent) {}

int EntityListModelBase::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ids_.size());
}

QVariant EntityListModelBase::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int row = index.row();
    switch (role) {
        case IdRole:
            return ids_.at(row);
        case AddedAtRole:
            return addedAt_.at(row);
        case ChangedAtRole:
            return changedAt_.at(row);
        default:
            return itemData(row, role);
    }
}

QHash<int, QByteArray> EntityListModelBase::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ItemRole, "item");
    names.insert(IdRole, "id");
    names.insert(AddedAtRole, "addedAt");
    names.insert(ChangedAtRole, "changedAt");
    return names;
}

qint64 EntityListModelBase::clockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void EntityListModelBase::resetIds(QList<QString> ids) {
    addedAt_ = QList<qint64>(ids.size(), 0);
    changedAt_ = QList<qint64>(ids.size(), 0);
    ids_ = std::move(ids);
}

void EntityListModelBase::applyIds(const QList<QString>& nextIds) {
    // The usual delivery of a paged list: the rows as they are, perhaps with
    // more after them. No lookups by id are needed then.
    if (ids_.size() <= nextIds.size() && std::equal(ids_.cbegin(), ids_.cend(), nextIds.cbegin())) {
        QList<bool> existing(nextIds.size(), false);
        std::fill_n(existing.begin(), ids_.size(), true);
        insertAndUpdate(nextIds, existing, ids_.isEmpty());
        return;
    }
    QHash<QString, int> target;
    target.reserve(nextIds.size());
    for (qsizetype i = 0; i < nextIds.size(); ++i) target.insert(nextIds[i], int(i));
    const bool wasEmpty = ids_.isEmpty();

    removeLeft(target);
    // Which places of the new list hold a row the model has.
    QList<bool> existing(nextIds.size(), false);
    for (const QString& id : std::as_const(ids_)) existing[target.value(id)] = true;
    moveOutOfOrder(nextIds, target, existing);
    insertAndUpdate(nextIds, existing, wasEmpty);
}

// From the end, one signal per run of neighbouring rows.
void EntityListModelBase::removeLeft(const QHash<QString, int>& target) {
    for (qsizetype last = ids_.size() - 1; last >= 0;) {
        if (target.contains(ids_[last])) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !target.contains(ids_[first - 1])) --first;
        const qsizetype count = last - first + 1;
        beginRemoveRows({}, int(first), int(last));
        ids_.remove(first, count);
        addedAt_.remove(first, count);
        changedAt_.remove(first, count);
        storeRemove(int(first), int(count));
        endRemoveRows();
        last = first - 1;
    }
}

// The longest run of rows already in the new order stays; every other row
// moves once, in the new order, to just after the row that comes before it
// there. Rows placed so far are then always in the new order, so when the
// last has moved, all are.
void EntityListModelBase::moveOutOfOrder(const QList<QString>& nextIds, const QHash<QString, int>& target,
                                         const QList<bool>& existing) {
    QList<int> places;
    places.reserve(ids_.size());
    for (const QString& id : std::as_const(ids_)) places.append(target.value(id));
    if (std::is_sorted(places.cbegin(), places.cend())) return;

    const QList<bool> stays = longestIncreasing(places);
    QList<int> moving;
    for (qsizetype row = 0; row < places.size(); ++row)
        if (!stays[row]) moving.append(places[row]);
    std::sort(moving.begin(), moving.end());

    for (const int place : std::as_const(moving)) {
        int before = place - 1;
        while (before >= 0 && !existing[before]) --before;
        const int from = int(ids_.indexOf(nextIds[place]));
        // The place in the list as it is before the move.
        const int destination = before < 0 ? 0 : int(ids_.indexOf(nextIds[before])) + 1;
        if (destination == from || destination == from + 1) continue;
        const int to = destination > from ? destination - 1 : destination;
        beginMoveRows({}, from, from, {}, destination);
        ids_.move(from, to);
        addedAt_.move(from, to);
        changedAt_.move(from, to);
        storeMove(from, to);
        endMoveRows();
    }
}

// The kept rows are in the new order now: walk it, inserting each run of new
// ids in one signal and telling each kept row whether its item changed.
void EntityListModelBase::insertAndUpdate(const QList<QString>& nextIds, const QList<bool>& existing,
                                          bool wasEmpty) {
    const qint64 now = clockMs();
    qsizetype row = 0;
    for (qsizetype place = 0; place < nextIds.size();) {
        if (existing[place]) {
            Q_ASSERT(ids_[row] == nextIds[place]);
            if (storeUpdate(int(row), int(place))) {
                changedAt_[row] = now;
                emit dataChanged(index(int(row)), index(int(row)));
            }
            ++row;
            ++place;
            continue;
        }
        qsizetype end = place;
        while (end < nextIds.size() && !existing[end]) ++end;
        const qsizetype count = end - place;
        beginInsertRows({}, int(row), int(row + count - 1));
        ids_.insert(row, count, QString());
        std::copy(nextIds.cbegin() + place, nextIds.cbegin() + end, ids_.begin() + row);
        addedAt_.insert(row, count, wasEmpty ? 0 : now);
        changedAt_.insert(row, count, 0);
        storeInsert(int(row), int(place), int(count));
        endInsertRows();
        row += count;
        place = end;
    }
}
