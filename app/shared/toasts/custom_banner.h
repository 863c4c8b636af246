#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <chrono>
#include <exception>
#include <map>
#include <optional>

#include "shared/toasts/toast_options.h"

class QWidget;

// The one way screens and services report to the user: toasts of four kinds
// over the app, found from the context's window. A toast under an id is
// shown once: while it is open, and for one second after it has closed,
// showing it again gives the toast already there.
class CustomBanner {
public:
    // Takes the title over (deleted when nothing new is shown).
    static MyToastItem show(const QWidget* context, QWidget* title, ToastificationType kind,
                            ToastOptions options = {});
    static MyToastItem show(const QWidget* context, const QString& title, ToastificationType kind,
                            ToastOptions options = {});
    // The message as it stands, in the solid error look, for four seconds.
    static MyToastItem showError(const QWidget* context, const QString& message,
                                 ErrorToastOptions options = {});
    // A failed read or write as FailureText::shown says it, in the error
    // look; nothing when there is nothing to tell.
    static void showFailure(const QWidget* context, const std::exception_ptr& failure);
    // Asks through an error toast whose close button reads "Yes": true once
    // that is pressed; false when the toast closes any other way. The icon
    // stands in place of the error glyph when given.
    static QCoro::Task<bool> confirm(const QWidget* context, QString question, ToastIconBuilder icon = {});
    // Closes every toast still open.
    static void dismissAll();

    // The toast shown under the id, while it holds the id.
    static std::optional<MyToastItem> buffered(const QString& id);
    static std::size_t bufferSize() { return buffer().size(); }

    static constexpr std::chrono::seconds kErrorDuration{4};
    static constexpr std::chrono::seconds kIdHold{1};

private:
    static std::map<QString, MyToastItem>& buffer();
};
