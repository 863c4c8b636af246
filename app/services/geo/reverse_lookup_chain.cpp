/*
 * Runs a reverse lookup over two sources and hands back one result. run() creates a shared Chain,
 * which starts the timer and the primary together; failed tries or the timer move it on to the
 * fallback, and the source that counts completes the completer run() awaits. Two flags keep late
 * primary answers and a second fallback start from disturbing that result.
 */
#include "services/geo/reverse_lookup_chain.h"

#include <QTimer>
#include <memory>

#include "engine/async/completer.h"
#include "engine/async/detach.h"

namespace {

class Chain : public std::enable_shared_from_this<Chain> {
public:
    Chain(ReverseLookupChain::Attempt primary, ReverseLookupChain::Attempt fallback)
        : primary_(std::move(primary)), fallback_(std::move(fallback)) {}

    engine::Completer<Address> result;

    void start(std::chrono::milliseconds limit) {
        limit_.setSingleShot(true);
        limit_.setTimerType(Qt::PreciseTimer);
        // The timer belongs to the chain, so its handler holds only a weak pointer; a shared one
        // would make the chain keep itself alive.
        QObject::connect(&limit_, &QTimer::timeout, [weak = weak_from_this()] {
            if (auto chain = weak.lock()) chain->onLimit();
        });
        limit_.start(limit);
        startPrimary();
    }

private:
    void startPrimary() {
        ++primaryTries_;
        engine::detach(tryPrimary(shared_from_this()));
    }

    // Taking the pointer by value puts it in the coroutine's frame, which keeps the chain alive
    // until the attempt ends.
    static QCoro::Task<> tryPrimary(std::shared_ptr<Chain> self) {
        try {
            auto attempt = self->primary_();
            Address address = co_await attempt;
            if (!self->limitPassed_) self->result.complete(address);
        } catch (...) {
            if (!self->limitPassed_) self->onPrimaryFailed();
        }
    }

    void onPrimaryFailed() {
        // The count includes the try that just failed: at 1 the primary runs again, at 2 the
        // fallback takes over.
        if (primaryTries_ < 2) {
            startPrimary();
        } else {
            startFallback();
        }
    }

    void onLimit() {
        limitPassed_ = true;
        // A second primary try started now would be ignored: it is not sent.
        if (!result.isCompleted()) startFallback();
    }

    void startFallback() {
        // Both the primary's last failure and the time limit lead here; only the first to arrive
        // starts the fallback.
        if (fallbackStarted_) return;
        fallbackStarted_ = true;
        limitPassed_ = true;  // the primary's answers no longer count
        limit_.stop();
        engine::detach(tryFallback(shared_from_this()));
    }

    static QCoro::Task<> tryFallback(std::shared_ptr<Chain> self) {
        try {
            auto attempt = self->fallback_();
            Address address = co_await attempt;
            self->result.complete(address);
        } catch (...) {
            // No source is left to try, so this error becomes the outcome of the whole lookup.
            self->result.completeError(std::current_exception());
        }
    }

    ReverseLookupChain::Attempt primary_;
    ReverseLookupChain::Attempt fallback_;
    QTimer limit_;
    int primaryTries_ = 0;
    bool limitPassed_ = false;
    bool fallbackStarted_ = false;
};

}  // namespace

QCoro::Task<Address> ReverseLookupChain::run(Attempt primary, Attempt fallback,
                                             std::chrono::milliseconds limit) {
    auto chain = std::make_shared<Chain>(std::move(primary), std::move(fallback));
    chain->start(limit);
    auto outcome = chain->result.future();
    Address address = co_await outcome;
    co_return address;
}
