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
    void setRows(QList<T> items) {
        next_ = withoutRepeats(std::move(items));
        applyIds(idsOf(next_));
        next_.clear();
    }

    // Starts the rows again (a reset): a new filter or order.
    void restart(QList<T> items) {
        next_ = withoutRepeats(std::move(items));
        const QList<QString> ids = idsOf(next_);
        beginResetModel();
        rows_ = std::exchange(next_, {});
        resetIds(ids);
        endResetModel();
    }

    const T& itemAt(int row) const { return rows_.at(row); }
    const QList<T>& items() const { return rows_; }

protected:
    void storeRemove(int row, int count) override { rows_.remove(row, count); }
    void storeMove(int from, int to) override { rows_.move(from, to); }
    void storeInsert(int row, int nextIndex, int count) override {
        if (row == rows_.size()) {
            rows_.append(next_.sliced(nextIndex, count));
            return;
        }
        QList<T> tail = rows_.sliced(row);
        rows_.remove(row, tail.size());
        rows_.append(next_.sliced(nextIndex, count));
        rows_.append(std::move(tail));
    }
    bool storeUpdate(int row, int nextIndex) override {
        const bool changed = !same_(rows_.at(row), next_.at(nextIndex));
        rows_[row] = next_.at(nextIndex);
        return changed;
    }
    QVariant itemData(int row, int role) const override {
        const T& item = rows_.at(row);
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
    static QList<T> withoutRepeats(QList<T> items) {
        QSet<QString> seen;
        seen.reserve(items.size());
        qsizetype kept = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (seen.contains(listItemId(items.at(i)))) continue;
            seen.insert(listItemId(items.at(i)));
            if (kept != i) items[kept] = std::move(items[i]);
            ++kept;
        }
        items.remove(kept, items.size() - kept);
        return items;
    }
    static QList<QString> idsOf(const QList<T>& items) {
        QList<QString> ids;
        ids.reserve(items.size());
        for (const T& item : items) ids.append(listItemId(item));
        return ids;
    }

    QList<T> rows_;
    // The list being set, while setRows() runs.
    QList<T> next_;
    Same same_;
    TextOf displayText_;
    TextOf toolTipText_;
};
