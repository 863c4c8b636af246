#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "engine/async/stream.h"
#include "engine/async/subscription.h"
#include "services/failure_text.h"
#include "shared/forms/record_holder.h"
#include "shared/toasts/custom_banner.h"

// What a record editor does with the record it obtains.
template <class T>
struct RecordView {
    QWidget* page;  // where a stopped live view is said, and whose going drops a late read
    // The page's record now; none while it has no form.
    std::function<RecordHolder<T>*()> holder;
    // Drops the form and its record.
    std::function<void()> drop;
    // Puts up what stands for the form while the record comes; may be left empty.
    std::function<void()> loading;
    std::function<void(const T&)> show;
    // The state moved: the page shows it.
    std::function<void()> changed;
    // A record seen stored and then deleted marks the form's record gone;
    // without, a deletion leaves the form as it is.
    bool followsDeletion = false;
};

// Where one editor's record comes from.
template <class T>
struct RecordSource {
    // The record known without a read (handed over by the route): shown as it is.
    std::optional<T> known;
    // Else the stored record of this id is read, and a new one is made under
    // the id when none is stored.
    QString id;
    std::function<QCoro::Task<std::optional<T>>(QString id)> read;
    std::function<QCoro::Task<T>(QString id)> create;
};

// The obtain-and-follow steps the record editors share. Each obtain starts
// over without the form; only the latest one shows its record, so a read
// that ends after a newer obtain, or after the page went, is dropped. A
// failed read leaves no form and its text in error(). A shown record is
// followed live: another device's save, or this one's coming back, reaches
// the fields the user left alone; what they typed stays.
template <class T>
class RecordLoad {
public:
    explicit RecordLoad(RecordView<T> view) : view_(std::move(view)) {}

    // What the last failed read says; none while obtaining or once shown.
    const std::optional<QString>& error() const { return error_; }

    QCoro::Task<> obtain(RecordSource<T> source) {
        const int load = ++loads_;
        error_.reset();
        stop();
        view_.drop();
        if (view_.loading) view_.loading();
        view_.changed();
        if (source.known) {
            view_.show(*source.known);
            co_return;
        }
        QPointer<QWidget> page(view_.page);
        // The page is checked first: this object goes with it.
        const auto latest = [&] { return page && load == loads_; };
        std::optional<T> found;
        std::exception_ptr failure;
        try {
            auto reading = source.read(source.id);
            found = co_await std::move(reading);
            if (!found && latest()) {
                auto making = source.create(source.id);
                found = co_await std::move(making);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!latest()) co_return;
        if (failure) {
            error_ = FailureText::shown(failure);
            view_.drop();
            view_.changed();
            co_return;
        }
        view_.show(*found);
    }

    // The route hands the open editor another record than the one it shows.
    bool handsOver(const std::optional<T>& passed) const {
        const RecordHolder<T>* holder = view_.holder();
        return holder && passed && passed->id != holder->value().id;
    }

    void follow(const engine::Stream<std::optional<T>>& stored) {
        seenStored_ = false;
        following_ = stored.listen(
            [this](const std::optional<T>& remote) {
                RecordHolder<T>* holder = view_.holder();
                if (!holder) return;
                // Absent before it was ever seen stored, it is a record not saved yet.
                if (!remote) {
                    if (seenStored_ && view_.followsDeletion) holder->markGone();
                    return;
                }
                if (remote->id != holder->value().id) return;
                seenStored_ = true;
                holder->applyRemote(*remote);
            },
            // The form keeps what it holds; the user is told the live view stopped.
            [this](const std::exception_ptr& failure) { CustomBanner::showFailure(view_.page, failure); });
    }

    void stop() { following_.cancel(); }

private:
    RecordView<T> view_;
    // Counts the obtains, so a late answer for an earlier one is dropped.
    int loads_ = 0;
    std::optional<QString> error_;
    engine::Subscription following_;
    bool seenStored_ = false;
};
