#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

#include "mixin/stream_list_mixin.h"

// The rows of a live entity list (clients, products, requests), kept by
// document id. setRows() brings the rows in line with a new list with the
// fewest signals: rows whose id left are removed, rows out of order are moved,
// new ids inserted and rows whose item changed get dataChanged; a view keeps
// its scroll, selection and hover through live changes. restart() is the one
// reset, for a list started again under a new filter or order.
//
// This half knows ids and times only; EntityListModel<T> below holds the items.
class EntityListModelBase : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The item itself as a QVariant; typed delegates read itemAt() instead.
        ItemRole = Qt::UserRole + 1,
        IdRole,
        // When setRows() inserted the row, on clockMs(); 0 for rows that came
        // with restart() or into an empty model (the list opening is no news).
        AddedAtRole,
        // When setRows() last found the row's item changed; 0 when never.
        ChangedAtRole,
    };

    explicit EntityListModelBase(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& idAt(int row) const { return ids_.at(row); }

    // Milliseconds of a steady clock: the time of the animation roles.
    static qint64 clockMs();

protected:
    // Brings the rows to nextIds (each id once), calling the store hooks below
    // so the items follow; a hook's nextIndex points into the list being set.
    void applyIds(const QList<QString>& nextIds);
    void resetIds(QList<QString> ids);

    virtual void storeRemove(int row, int count) = 0;
    // The row at from ends at to (both rows of the list as it is, then as it becomes).
    virtual void storeMove(int from, int to) = 0;
    virtual void storeInsert(int row, int nextIndex, int count) = 0;
    // Takes the new item of an existing row; true when it differs from the old one.
    virtual bool storeUpdate(int row, int nextIndex) = 0;
    // DisplayRole, ToolTipRole and ItemRole of a row.
    virtual QVariant itemData(int row, int role) const = 0;

private:
    void removeLeft(const QHash<QString, int>& target);
    void moveOutOfOrder(const QList<QString>& nextIds, const QHash<QString, int>& target,
                        const QList<bool>& existing);
    void insertAndUpdate(const QList<QString>& nextIds, const QList<bool>& existing, bool wasEmpty);

    QList<QString> ids_;
    QList<qint64> addedAt_;
    QList<qint64> changedAt_;
};

// The typed rows. Items are compared with `same` (operator== unless given) to
// tell a changed row; the new item is kept either way, so itemAt() is always
// the latest. Texts for DisplayRole and ToolTipRole come from the page and
// are plain text.
//
// Rows are not copied: the model keeps a share of each list it was given (a
// QList is shared, not copied, until someone writes to it) and points at the
// items in them. A paged list hands over its chunks as they are.
template <class T>
class EntityListModel : public EntityListModelBase {
public:
    using Same = std::function<bool(const T&, const T&)>;
    using TextOf = std::function<QString(const T&)>;

    explicit EntityListModel(QObject* parent = nullptr, Same same = std::equal_to<>())
        : EntityListModelBase(parent), same_(std::move(same)) {}

    void setDisplayText(TextOf text) { displayText_ = std::move(text); }
    void setToolTipText(TextOf text) { toolTipText_ = std::move(text); }

    // Brings the rows in line with items by id; of ids given twice the first counts.
    void setRows(QList<T> items) { setChunks(std::vector<QList<T>>{std::move(items)}); }
    // The same for the chunks of a paged list, merged as formatedList() merges them.
    void setChunks(std::vector<QList<T>> chunks) {
        const QList<QString> ids = take(std::move(chunks));
        applyIds(ids);
        release();
    }

    // Starts the rows again (a reset): a new filter or order.
    void restart(QList<T> items) { restartChunks({std::move(items)}); }

    // Follows a paged list (StreamListMixin): rows changed by id while it
    // runs on, one reset when it started again under a new filter or order.
    void follow(std::vector<QList<T>> chunks, int restarts) {
        if (restarts == restarts_) return setChunks(std::move(chunks));
        restarts_ = restarts;
        restartChunks(std::move(chunks));
    }

    const T& itemAt(int row) const { return *rows_.at(row); }
    // A copy of every row's item, in order.
    QList<T> items() const {
        QList<T> all;
        all.reserve(rows_.size());
        for (const T* item : rows_) all.append(*item);
        return all;
    }

protected:
    void storeRemove(int row, int count) override { rows_.remove(row, count); }
    void storeMove(int from, int to) override { rows_.move(from, to); }
    void storeInsert(int row, int nextIndex, int count) override {
        rows_.insert(row, count, nullptr);
        std::copy_n(next_.cbegin() + nextIndex, count, rows_.begin() + row);
    }
    bool storeUpdate(int row, int nextIndex) override {
        const bool changed = !same_(*rows_.at(row), *next_.at(nextIndex));
        rows_[row] = next_.at(nextIndex);
        return changed;
    }
    QVariant itemData(int row, int role) const override {
        const T& item = itemAt(row);
        switch (role) {
            case Qt::DisplayRole:
                return displayText_ ? QVariant(displayText_(item)) : QVariant();
            case Qt::ToolTipRole:
                return toolTipText_ ? QVariant(toolTipText_(item)) : QVariant();
            case ItemRole:
                return QVariant::fromValue(item);
            default:
                return {};
        }
    }

private:
    void restartChunks(std::vector<QList<T>> chunks) {
        beginResetModel();
        const QList<QString> ids = take(std::move(chunks));
        rows_ = std::exchange(next_, {});
        release();
        resetIds(ids);
        endResetModel();
    }

    // Keeps the lists beside the ones in use and points next_ at their
    // items, each id once; gives the ids.
    QList<QString> take(std::vector<QList<T>> chunks) {
        qsizetype total = 0;
        for (const QList<T>& chunk : chunks) total += chunk.size();
        QList<QString> ids;
        ids.reserve(total);
        next_.reserve(total);
        QSet<QString> seen;
        seen.reserve(total);
        for (QList<T>& chunk : chunks) {
            // Pointers into a list this model alone never writes to stay valid.
            incoming_.push_back(std::move(chunk));
            for (const T& item : std::as_const(incoming_.back())) {
                const QString& id = listItemId(item);
                const qsizetype before = seen.size();
                seen.insert(id);
                if (seen.size() == before) continue;
                ids.append(id);
                next_.append(&item);
            }
        }
        return ids;
    }
    // Every row points into the lists just taken now: the older ones can go.
    void release() {
        held_ = std::exchange(incoming_, {});
        next_.clear();
    }

    QList<const T*> rows_;
    // The lists the rows point into, and those of the change being made.
    std::vector<QList<T>> held_;
    std::vector<QList<T>> incoming_;
    // The items being set, while a change runs.
    QList<const T*> next_;
    Same same_;
    int restarts_ = 0;
    TextOf displayText_;
    TextOf toolTipText_;
};
