#pragma once

#include <qcoro/qcorotask.h>
#include <memory>

struct UploadGateState;

// The uploads a form runs, which its Save waits for: a file still uploading
// is not in the record yet, and a record saved without it would leave the
// form listing a file nobody keeps. Copies share the same uploads.
class UploadGate {
public:
    // Held while one upload runs, however it ends.
    class Hold {
    public:
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&&) = delete;
        ~Hold();

    private:
        friend class UploadGate;
        explicit Hold(std::shared_ptr<UploadGateState> state);
        std::shared_ptr<UploadGateState> state_;
    };

    UploadGate();

    Hold hold() const;
    bool running() const;
    // Completes once no upload runs, at once when none does.
    QCoro::Task<> passed() const;

private:
    std::shared_ptr<UploadGateState> state_;
};
