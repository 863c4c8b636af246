/*
 * Runs a document's save() as a pool job and resumes the waiting coroutine with its bytes or its
 * exception.
 */
#include "printing/pdf/pdf_background.h"

#include <QThreadPool>

#include "engine/async/completer.h"
#include "engine/async/ui_loop.h"

QCoro::Task<QByteArray> PdfBackground::save(PdfDocument document) {
    engine::Completer<QByteArray> result;
    // Only the interface thread touches the completer: the worker posts back.
    QThreadPool::globalInstance()->start([document = std::move(document), result]() {
        std::function<void()> answer;
        try {
            answer = [result, bytes = document.save()]() mutable { result.complete(bytes); };
        } catch (...) {
            // The exception pointer keeps the error alive beyond this block, and catching
            // everything means no failure leaves the future waiting or escapes the job.
            answer = [result, error = std::current_exception()]() mutable { result.completeError(error); };
        }
        engine::postToUiLoop(std::move(answer));
    });
    QCoro::Task<QByteArray> waiting = result.future();
    QByteArray bytes = co_await std::move(waiting);
    co_return bytes;
}
