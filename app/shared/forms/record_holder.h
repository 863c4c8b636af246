#pragma once

#include <QObject>
#include <utility>

// Tells that a record holder's value was replaced.
class RecordNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};

// The whole record an editor works on (a client, a product, a request), kept
// as a copy of its own: the caller's record and any list showing it stay as
// they were until the editor saves. Each input replaces the copy with one
// that carries its change, and every replacement is announced, even when the
// record's equality (by id) calls the two equal.
template <class T>
class RecordHolder : public RecordNotifier {
public:
    explicit RecordHolder(T record, QObject* parent = nullptr)
        : RecordNotifier(parent), record_(std::move(record)) {}

    const T& value() const { return record_; }

    void replace(T record) {
        record_ = std::move(record);
        emit changed();
    }

    // Replaces the record with what change makes of it, typically a copyWith.
    template <class Change>
    void update(Change&& change) {
        replace(std::forward<Change>(change)(std::as_const(record_)));
    }

private:
    T record_;
};
