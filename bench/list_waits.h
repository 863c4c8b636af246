#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

// What the list benchmarks wait on: paints of a list's viewport and the
// event loop, with the heap in use read around a span.

// Counts the paints of a viewport over a rect, from when a condition holds.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* viewport, std::function<bool()> ready);
    ~PaintWatch() override;

    QRect rect;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    QPointer<QWidget> viewport_;
    std::function<bool()> ready_;
};

// Runs the loop until done() holds; false once the limit has passed.
bool runUntil(const std::function<bool()>& done, int limitMs = 120000);

// Runs the events already posted, and those they post, a few rounds.
void settle();

// The heap in use, every arena counted (the programs keep one).
qint64 heapInUse();
