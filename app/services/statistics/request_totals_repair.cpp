/*
 * Watches the current store and rewrites request totals that differ from what the pricing gives.
 * Store updates reach storeChanged, which decides whether a pass is due and detaches repair; that
 * drives a RequestTotalsPass, which reads, prices and corrects one page before it reads the next.
 * The two sides share a token: pass_ owns it and the running pass holds a weak copy that it checks
 * between steps, so dropping it ends the pass. A store is remembered as done only after run has
 * returned true.
 */
#include "services/statistics/request_totals_repair.h"

#include <QSet>
#include <algorithm>

#include "engine/async/background_task.h"
#include "engine/async/detach.h"
#include "engine/database/database_error.h"
#include "engine/database/query.h"
#include "engine/error_guard.h"
#include "engine/local_settings.h"
#include "models/product_request.h"
#include "services/app_services.h"
#include "services/database/collection_reference.h"
#include "services/database/document_reference.h"
#include "services/database/write_batch.h"
#include "services/resp.h"
#include "services/statistics/request_totals_check.h"
#include "services/store_service.h"
#include "utils/file_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString totalsDoneKey(const QString& storeId) {
    return u"requestTotalsPricing/"_s + storeId;
}

// A settings failure is logged and not passed on: the totals are already written, and the cost is
// one more pass at a later opening.
void rememberTotalsDone(const QString& storeId) {
    try {
        engine::LocalSettings::instance().setValue(totalsDoneKey(storeId),
                                                   RequestTotalsRepair::kPricingVersion);
    } catch (const engine::SettingsError& error) {
        FileLogger::log(u"Request totals of store %1: done, but not remembered: %2"_s.arg(
            storeId, QString::fromUtf8(error.what())));
    }
}

// One pass over a store's requests, a page at a time in id order.
class RequestTotalsPass {
public:
    // byId_ is built from storeId_, not from the parameter, which has been moved from by then;
    // storeId_ must therefore stay declared before byId_.
    RequestTotalsPass(QString storeId, std::weak_ptr<const bool> owner)
        : storeId_(std::move(storeId)),
          owner_(std::move(owner)),
          byId_(StoreService::db()
                    .collection(u"stores/%1/requests"_s.arg(storeId_))
                    .orderBy(QString::fromLatin1(engine::db::kDocumentIdField))
                    .limit(RequestTotalsRepair::kPageSize)),
          auther_(ProductRequest::signedInAuther()) {}

    // False when the pass was stopped; a failed read or write throws.
    QCoro::Task<bool> run() {
        std::optional<QString> after;
        while (true) {
            auto reading = page(after);
            QList<engine::db::DocumentSnapshot> documents = co_await std::move(reading);
            if (stopped()) co_return false;
            // Counted here, so a page that fixPage reads a second time is not counted twice.
            read_ += documents.size();
            auto fixing = fixPage(documents, after);
            const bool finished = co_await std::move(fixing);
            if (!finished) co_return false;
            // A short page is the last one. With pages of 300, 650 requests take reads of 300, 300
            // and 50, while 600 take a third, empty read. Going on needs a full page, so last()
            // below has an element.
            if (documents.size() < RequestTotalsRepair::kPageSize) co_return true;
            after = documents.last().id;
        }
    }

    QString counts() const {
        return u"%1 read, %2 rewritten, %3 unreadable left alone, %4 left to a save made meanwhile"_s
            .arg(read_)
            .arg(rewritten_.size())
            .arg(reported_.size())
            .arg(conflicted_);
    }

private:
    // The token expires when storeChanged resets pass_ or the repair object is destroyed.
    bool stopped() const { return owner_.expired(); }

    QCoro::Task<QList<engine::db::DocumentSnapshot>> page(const std::optional<QString>& after) const {
        const DatabaseQuery query = after ? byId_.startAfter({*after}) : byId_;
        return query.get();
    }

    // The task gets its own copies of the documents and the user, so the pricing does not reach
    // into this pass from another thread.
    QCoro::Task<RequestTotalsCheck> checked(const QList<engine::db::DocumentSnapshot>& documents) const {
        return engine::backgroundTask(
            [documents, auther = auther_] { return RequestTotalsCheck::of(documents, auther); });
    }

    // Writes the page's corrections in one batch. The page is read and
    // priced again when a save made meanwhile failed the batch's
    // precondition, or when a correction went to a request lacking a priced
    // field, which no precondition can hold (a save that only added it would
    // have been overwritten); what still differs then is written request by
    // request, so one saved once more is left to that save (which wrote
    // totals of its own) without holding back the others. The page's
    // documents become the ones last read. False when the pass was stopped.
    QCoro::Task<bool> fixPage(QList<engine::db::DocumentSnapshot>& documents, std::optional<QString> after) {
        // At most two rounds: the first writes the page as one batch, the second one request at a
        // time. The second leaves readAgain false, which ends the loop.
        for (bool again = false;; again = true) {
            auto checking = checked(documents);
            const RequestTotalsCheck check = co_await std::move(checking);
            if (stopped()) co_return false;
            report(check.unreadable);
            if (check.fixes.isEmpty()) co_return true;
            bool readAgain = false;
            if (!again) {
                // A conflict fails the whole batch, so no path is counted then. rewritten_ is a
                // set, so a request corrected in both rounds counts once.
                auto writing = write(check.fixes);
                const bool conflicted = co_await std::move(writing);
                if (!conflicted)
                    for (const RequestTotalsFix& fix : check.fixes) rewritten_.insert(fix.path);
                readAgain =
                    conflicted || std::any_of(check.fixes.cbegin(), check.fixes.cend(),
                                              [](const RequestTotalsFix& fix) { return !fix.heldWhole; });
            } else {
                // Each correction has a batch of its own here, so a failed precondition costs that
                // request alone and raises conflicted_ by one.
                for (const RequestTotalsFix& fix : check.fixes) {
                    auto writingOne = write({fix});
                    const bool lost = co_await std::move(writingOne);
                    if (lost)
                        ++conflicted_;
                    else
                        rewritten_.insert(fix.path);
                    if (stopped()) co_return false;
                }
            }
            if (stopped()) co_return false;
            if (!readAgain) co_return true;
            // Uses the same cursor as the first read, so the page starts at the same place. The
            // caller then takes its size and last id from this newer read.
            auto rereading = page(after);
            documents = co_await std::move(rereading);
            if (stopped()) co_return false;
        }
    }

    // True when a save made meanwhile failed a precondition, and nothing was written.
    static QCoro::Task<bool> write(QList<RequestTotalsFix> fixes) {
        if (RequestTotalsRepair::beforeWrite) RequestTotalsRepair::beforeWrite();
        WriteBatch batch(StoreService::db());
        for (const RequestTotalsFix& fix : fixes)
            batch.update(StoreService::db().doc(fix.path), fix.totals, fix.precondition);
        bool conflicted = false;
        try {
            auto committing = batch.commit();
            co_await std::move(committing);
        } catch (const engine::db::DatabaseError& error) {
            // A failed precondition is an expected outcome and becomes the return value. Other
            // errors travel through fixPage and run up to repair, which logs the pass as failed.
            if (error.code() != engine::db::ErrorCode::FailedPrecondition) throw;
            conflicted = true;
        }
        co_return conflicted;
    }

    // Each unreadable request is logged once a pass.
    void report(const QList<std::pair<QString, QString>>& unreadable) {
        // The second round of a page can bring the same paths again; the set keeps both the log
        // and the unreadable figure in counts() to one entry per request.
        for (const auto& [path, reason] : unreadable) {
            if (reported_.contains(path)) continue;
            reported_.insert(path);
            FileLogger::log(u"Request totals: %1 left alone, it cannot be read: %2"_s.arg(path, reason));
        }
    }

    QString storeId_;
    std::weak_ptr<const bool> owner_;
    DatabaseQuery byId_;
    SharedOptional<User> auther_;
    qsizetype read_ = 0;
    QSet<QString> rewritten_;
    qsizetype conflicted_ = 0;
    QSet<QString> reported_;
};

}  // namespace

void RequestTotalsRepair::follow() {
    AppServices::current().part<RequestTotalsRepair>([] { return std::make_shared<RequestTotalsRepair>(); });
}

bool RequestTotalsRepair::isDone(const QString& storeId) {
    try {
        const auto version = Resp::firstValueFromSharedPreferences<int>(totalsDoneKey(storeId));
        // A stored 1 counts as done while kPricingVersion is 1 and no longer does once that is
        // raised to 2. A store with no stored version is not done.
        return version && *version >= kPricingVersion;
    } catch (const engine::SettingsError& error) {
        FileLogger::log(
            u"Request totals of store %1: the local settings cannot be read, checked again: %2"_s.arg(
                storeId, QString::fromUtf8(error.what())));
        return false;
    }
}

RequestTotalsRepair::RequestTotalsRepair() {
    storeWatch_ = StoreService::store().stream().listen(
        [this](const std::optional<Store>& store) { storeChanged(store); },
        // A failed store read leaves the store as it was.
        [](const std::exception_ptr&) {});
}

void RequestTotalsRepair::storeChanged(const std::optional<Store>& store) {
    const std::optional<QString> id = store ? std::optional(store->id) : std::nullopt;
    // The same store can arrive again with other contents, so the id decides whether it was
    // opened. Having no store counts as an id of its own, so closing a store also stops its pass.
    const bool opened = id != storeId_;
    if (opened) {
        pass_.reset();
        storeId_ = id;
        started_ = false;
    }
    // started_ stays set after a failed pass too, so further updates of the same store do not
    // start another one.
    if (!store || started_) return;
    // Request writes are for managers and above; one promoted while the store is open gets the pass then.
    if (!store->permission(Role::manager)) {
        // Logged at the opening only, not at each later update. started_ stays false, so the
        // permission is looked at again with the next update.
        if (opened)
            FileLogger::log(
                u"Request totals of store %1: not checked, this member may not write requests"_s.arg(
                    store->id));
        return;
    }
    // Set before isDone, so the local settings are read once per opening and not at each store
    // update.
    started_ = true;
    if (isDone(store->id)) {
        FileLogger::log(
            u"Request totals of store %1: in line with this pricing since an earlier pass"_s.arg(store->id));
        return;
    }
    // The value is not read; what counts is that pass_ is the one strong owner.
    pass_ = std::make_shared<const bool>(true);
    engine::detach(repair(store->id, pass_));
}

// Static and with parameters by value: the coroutine can outlive both the call that started it and
// the repair object.
QCoro::Task<> RequestTotalsRepair::repair(QString storeId, std::weak_ptr<const bool> owner) {
    FileLogger::log(u"Request totals of store %1: checking them against the pricing"_s.arg(storeId));
    RequestTotalsPass pass(storeId, owner);
    std::exception_ptr failure;
    bool finished = false;
    try {
        auto running = pass.run();
        finished = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        FileLogger::log(u"Request totals of store %1: failed, tried again at its next opening (%2): %3"_s.arg(
            storeId, pass.counts(), engine::describeError(failure)));
    } else if (!finished) {
        FileLogger::log(u"Request totals of store %1: stopped (%2)"_s.arg(storeId, pass.counts()));
    } else {
        // Unreadable requests and those left to another save do not keep the store from being
        // remembered; a stop or an exception does, and the next pass then begins at the first
        // page.
        rememberTotalsDone(storeId);
        FileLogger::log(u"Request totals of store %1: done (%2)"_s.arg(storeId, pass.counts()));
    }
}
