#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <utility>

// Tells that a record holder's value was replaced.
class RecordNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};

// One field of a record that a form edits, named by the translation key of
// its label.
template <class T>
struct RecordField {
    QString name;
    std::function<bool(const T&, const T&)> same;
    // Copies the field of `from` into `into`.
    std::function<void(T& into, const T& from)> take;

    template <class Member>
    static RecordField of(QString name, Member T::*member) {
        return {std::move(name), [member](const T& a, const T& b) { return a.*member == b.*member; },
                [member](T& into, const T& from) { into.*member = from.*member; }};
    }
};

// The whole record an editor works on (a client, a product, a store, a
// profile), kept as a copy of its own: the caller's record and any list
// showing it stay as they were until the editor saves. Each input replaces
// the copy with one that carries its change, and every replacement is
// announced, even when the record's equality (by id) calls the two equal.
//
// Beside the edited copy it keeps, field by field, the stored value the
// user's edit started from, and the latest stored record. A field whose
// edited value differs from where it started is touched: a live change from
// elsewhere updates only the untouched fields (and everything that is not a
// form field), so nothing the user typed is lost. A touched field that also
// changed elsewhere, to another value than the user's, is a conflict the
// user settles before saving, unless the save merges that field itself.
//
// A record seen stored and then deleted is gone: the form keeps what it
// holds, and its editor writes nothing that would make the record again.
template <class T>
class RecordHolder : public RecordNotifier {
public:
    using Field = RecordField<T>;

    explicit RecordHolder(T record, QObject* parent = nullptr)
        : RecordHolder(std::move(record), {}, parent) {}
    RecordHolder(T record, QList<Field> fields, QObject* parent = nullptr)
        : RecordNotifier(parent),
          fields_(std::move(fields)),
          loaded_(record),
          stored_(record),
          record_(std::move(record)) {}

    // The edited copy.
    const T& value() const { return record_; }
    // Field by field, the stored value each edit started from.
    const T& loaded() const { return loaded_; }
    // The record as last stored.
    const T& stored() const { return stored_; }

    void replace(T record) {
        record_ = std::move(record);
        emit changed();
    }

    // Replaces the record with what change makes of it, typically a copyWith.
    template <class Change>
    void update(Change&& change) {
        replace(std::forward<Change>(change)(std::as_const(record_)));
    }

    // Starts over on a record: what the form held is dropped.
    void load(T record) {
        loaded_ = record;
        stored_ = record;
        gone_ = false;
        replace(std::move(record));
    }

    // The fields of these names are merged with changes from elsewhere by
    // the save itself (the purchase lots): never a conflict to settle.
    void mergeAtSave(QSet<QString> names) { mergedAtSave_ = std::move(names); }

    // The stored record was deleted.
    bool gone() const { return gone_; }
    void markGone() {
        if (gone_) return;
        gone_ = true;
        emit changed();
    }

    // The names of the fields the user changed.
    QStringList touched() const {
        QStringList names;
        for (const Field& field : fields_)
            if (isTouched(field)) names << field.name;
        return names;
    }

    // The names of the touched fields that were stored with another value
    // than both the one the edit started from and the user's.
    QStringList conflicts() const {
        QStringList names;
        for (const Field& field : fields_)
            if (inConflict(field)) names << field.name;
        return names;
    }

    // A live change from elsewhere: untouched fields take it, touched ones
    // keep the user's value; a field changed to what the user typed is agreed.
    void applyRemote(const T& remote) {
        gone_ = false;
        T merged = remote;
        T base = remote;
        for (const Field& field : fields_) {
            if (!isTouched(field) || field.same(record_, remote)) continue;
            field.take(merged, record_);
            field.take(base, loaded_);
        }
        loaded_ = std::move(base);
        stored_ = remote;
        replace(std::move(merged));
    }

    // Settles every conflict: the user's values stand (and overwrite the
    // stored ones at the next save), or the stored ones replace them.
    void settle(bool keepMine) {
        bool changedValue = false;
        for (const Field& field : fields_) {
            if (!inConflict(field)) continue;
            field.take(loaded_, stored_);
            if (!keepMine) {
                field.take(record_, stored_);
                changedValue = true;
            }
        }
        if (changedValue) emit changed();
    }

    // The record was stored as `record`: edits now start from it. Edits
    // made after `record` was taken stay touched.
    void saved(const T& record) {
        loaded_ = record;
        stored_ = record;
        emit changed();
    }

    // The form's `sent` copy was stored as `record` (merged with changes
    // from elsewhere): the fields still as sent show what was stored, and
    // edits made since stay touched.
    void saved(const T& record, const T& sent) {
        for (const Field& field : fields_)
            if (field.same(record_, sent)) field.take(record_, record);
        saved(record);
    }

private:
    bool isTouched(const Field& field) const { return !field.same(record_, loaded_); }
    bool inConflict(const Field& field) const {
        return !mergedAtSave_.contains(field.name) && isTouched(field) && !field.same(stored_, loaded_) &&
               !field.same(stored_, record_);
    }

    QList<Field> fields_;
    QSet<QString> mergedAtSave_;
    bool gone_ = false;
    T loaded_;
    T stored_;
    T record_;
};
