#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "extensions/my_string.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/record_holder.h"
#include "shared/toasts/custom_banner.h"

// Where a record editor's Save stands, for its save bar and for refusing a
// second Save while one runs.
struct RecordSaveState {
    bool saving = false;
    bool settling = false;

    bool busy() const { return saving || settling; }
};

// One Save of a record editor, once the form's rules have passed.
template <class T>
struct RecordSave {
    QWidget* page;  // where a refusal is said, and whose going ends the save
    RecordSaveState& state;
    // The page's record now; none once the page dropped its form.
    std::function<RecordHolder<T>*()> holder;
    // The state moved: the page shows it.
    std::function<void()> changed;
    std::function<QCoro::Task<>(T)> write;
    // What was stored before this save, and what is stored now.
    std::function<void(const T& before, const T& stored)> committed;
    // When set, a refused write says this translation key instead of its own text.
    QString failureKey{};
    // When set, awaited before anything else: what the form must finish
    // before its record is taken (a running upload).
    std::function<QCoro::Task<>()> ready{};
    // When set, used instead of write: writes the record merged with what
    // changed elsewhere, and answers it as stored.
    std::function<QCoro::Task<T>(T)> writeMerged{};
};

// The steps the record editors share: what the form must finish is waited
// for, the fields changed both here and elsewhere are settled with the user,
// then the edited copy is written. A record that is gone is not written. A
// refused write is said in a banner and keeps all that was typed, and a new
// record stays new; a written one becomes the stored record, no longer new.
// Answers whether the record was written, also when the page went meanwhile.
template <class T>
QCoro::Task<bool> saveRecord(RecordSave<T> save) {
    QPointer<QWidget> page(save.page);
    RecordHolder<T>* holder = save.holder();
    if (!holder || holder->gone()) co_return false;
    QPointer<RecordNotifier> held(holder);
    const auto stillHeld = [&] { return held && save.holder() == holder; };
    if (save.ready) {
        save.state.saving = true;
        save.changed();
        auto readying = save.ready();
        co_await std::move(readying);
        if (!page) co_return false;
        save.state.saving = false;
        if (!stillHeld() || holder->gone()) {
            save.changed();
            co_return false;
        }
    }
    if (!holder->conflicts().isEmpty()) {
        save.state.settling = true;
        auto asking = EditConflictDialog::ask(save.page, holder->conflicts());
        const std::optional<EditConflictDialog::Choice> choice = co_await std::move(asking);
        if (!page) co_return false;
        save.state.settling = false;
        // Neither answer: nothing is written and the form keeps what it holds.
        if (!choice || !stillHeld() || save.state.saving) co_return false;
        holder->settle(*choice == EditConflictDialog::Choice::keepMine);
    }
    save.state.saving = true;
    save.changed();
    const T record = holder->value();
    const T before = holder->stored();
    T written = record;
    std::exception_ptr failure;
    try {
        if (save.writeMerged) {
            auto writing = save.writeMerged(record);
            written = co_await std::move(writing);
        } else {
            auto writing = save.write(record);
            co_await std::move(writing);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page) co_return !failure;
    save.state.saving = false;
    if (failure) {
        if (save.failureKey.isEmpty())
            CustomBanner::showFailure(save.page, failure);
        else
            CustomBanner::showError(save.page, MyString::tr(save.failureKey));
        save.changed();
        co_return false;
    }
    // A page that turned to another record meanwhile keeps that one as it is.
    if (stillHeld()) {
        const T stored = written.copyWith({.isNew = false});
        if (save.writeMerged)
            holder->saved(stored, record);
        else
            holder->saved(stored);
        holder->update([](const T& value) { return value.copyWith({.isNew = false}); });
        save.committed(before, stored);
    }
    save.changed();
    co_return true;
}
