#pragma once

#include <qcoro/qcorotask.h>
#include <deque>
#include <memory>
#include <utility>

#include "engine/async/completer.h"

// A first-come, first-served line on the UI loop: one holder of the turn at
// a time; the turn passes to the next in line when the holder's Turn ends.
class SerialLine {
    struct State {
        bool busy = false;
        std::deque<engine::Completer<void>> waiting;
    };

public:
    class Turn {
    public:
        Turn(Turn&& other) noexcept : line_(std::exchange(other.line_, nullptr)) {}
        Turn& operator=(Turn&&) = delete;
        ~Turn();

    private:
        friend class SerialLine;
        explicit Turn(std::shared_ptr<State> line) : line_(std::move(line)) {}
        std::shared_ptr<State> line_;
    };

    // Completes when every earlier caller's turn has ended.
    QCoro::Task<Turn> take();

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
