/*
 * Turns an escaped exception into a text and a stack trace and hands it to one process-wide
 * handler, or to qWarning when none is set. runGuarded calls reportUncaught from its catch block,
 * which copies the handler under a mutex and calls it unlocked. An exception from the handler is
 * caught and logged, because runGuarded is noexcept and would otherwise terminate the program.
 */
#include "engine/error_guard.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <QDebug>
#include <QMutex>

namespace engine {
namespace {

QMutex handlerMutex;
UncaughtErrorHandler& handlerSlot() {
    static UncaughtErrorHandler handler;
    return handler;
}

// "path(mangled+0x1f) [0x...]" with the mangled name made readable.
QString readableFrame(const char* symbol) {
    QString line = QString::fromLocal8Bit(symbol);
    const int open = line.indexOf('(');
    const int plus = line.indexOf('+', open);
    // For "app(_Z3foov+0x1f)" open is 3 and plus is 11, so the 7 characters between are demangled
    // to "foo()". "app(+0x1f)" has no name between them and is returned as it is.
    if (open < 0 || plus <= open + 1) return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status == 0 && name) line.replace(open + 1, plus - open - 1, QString::fromLocal8Bit(name));
    // __cxa_demangle allocates the name with malloc, so free() has to release it; on failure it is
    // null, which free() accepts.
    free(name);
    return line;
}

}  // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler) {
    QMutexLocker lock(&handlerMutex);
    handlerSlot() = std::move(handler);
}

void reportUncaught(const std::exception_ptr& error) {
    UncaughtErrorHandler handler;
    {
        QMutexLocker lock(&handlerMutex);
        // Copied so that the lock is not held during the call: the mutex is not recursive, and a
        // handler that installs another would deadlock.
        handler = handlerSlot();
    }
    const QString stack = currentStackTrace();
    if (!handler) {
        qWarning().noquote() << "Uncaught error:" << describeError(error) << '\n' << stack;
        return;
    }
    try {
        handler(error, stack);
    } catch (...) {
        // A failing handler must not take the program down with it.
        qWarning().noquote() << "Uncaught error handler failed on:" << describeError(error);
    }
}

QString describeError(const std::exception_ptr& error) {
    if (!error) return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (...) {
        // The name stays mangled: a thrown int reads "exception of type i" with GCC or Clang.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? QStringLiteral("exception of type ") + QString::fromLatin1(type->name())
                    : QStringLiteral("unknown exception");
    }
}

QString currentStackTrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return {};
    QStringList lines;
    // Frame 0 is this function itself.
    for (int i = 1; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(readableFrame(symbols[i]));
    // One block holds the array and its strings, so the strings are not freed one by one.
    free(symbols);
    return lines.join('\n');
}

}  // namespace engine
