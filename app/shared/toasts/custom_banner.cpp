/*
 * Shows toasts on the host found for a widget and ties their events to the caller's callbacks. The
 * text, error, failure and confirm forms all end in the show() that takes a title widget. Two
 * static collections are shared between calls: a map from id to toast, which stops repeats, and a
 * list of weak pointers for closing the open toasts together. An event on the item picks one
 * callback, and the wrapper round that callback closes the toast. confirm() waits on a completer
 * that those callbacks and the closing signal answer.
 */
#include "shared/toasts/custom_banner.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <vector>

#include "engine/async/completer.h"
#include "extensions/my_string.h"
#include "services/failure_text.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"

namespace {

// The toasts that may still be open, for closing them all at once.
std::vector<std::weak_ptr<ToastItem>>& customBannerShown() {
    static std::vector<std::weak_ptr<ToastItem>> shown;
    return shown;
}

void customBannerDismissAll() {
    std::vector<std::weak_ptr<ToastItem>> shown;
    // The list is emptied before anything is reported, so a handler that shows another toast adds
    // it to the fresh list and not to the one being walked.
    shown.swap(customBannerShown());
    for (const auto& weak : shown)
        if (const auto item = weak.lock()) item->report(ToastEvent::dismissed);
}

// Each handler runs the caller's own first, then closes the toast.
ToastificationCallbacks::Handler customBannerClosing(ToastificationCallbacks::Handler handler) {
    return [handler = std::move(handler)](MyToastItem item) {
        // The caller's handler may be unset; the toast then just closes. It runs before close(),
        // an order confirm() depends on.
        if (handler) handler(item);
        // Nobody waits here for the toast to have left: closing is enough,
        // its card keeps it until then.
        item->close();
    };
}

QLabel* customBannerText(const QString& text) {
    auto* label = new QLabel(text);
    // Shown as it stands: a message is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

std::map<QString, MyToastItem>& CustomBanner::buffer() {
    static std::map<QString, MyToastItem> buffer;
    return buffer;
}

void CustomBanner::dismissAll() {
    customBannerDismissAll();
}

std::optional<MyToastItem> CustomBanner::buffered(const QString& id) {
    const auto found = buffer().find(id);
    if (found == buffer().end()) return std::nullopt;
    return found->second;
}

MyToastItem CustomBanner::show(const QWidget* context, QWidget* title, ToastificationType kind,
                               ToastOptions options) {
    if (options.dismissAll) customBannerDismissAll();
    if (!options.id.isEmpty()) {
        // The toast found may already have closed, within the hold time. Its handle is returned
        // and the new options, callbacks included, are dropped.
        if (const std::optional<MyToastItem> open = buffered(options.id)) {
            delete title;
            return *open;
        }
    }
    ToastHost* host = ToastHost::of(context);
    if (!host) {
        qWarning() << "No toast layer to show the toast on:" << options.id;
        delete title;
        // The caller still gets a handle to ask, one that is closed from the start. It is not put
        // in the buffer, so the id stays free for the next try.
        return MyToastItem(std::make_shared<ToastItem>(options.id, kind, ToastItem::State::closed));
    }

    auto item = std::make_shared<ToastItem>(options.id, kind);
    const ToastificationCallbacks callbacks =
        MyToastCallbacks::copyWith(options.callbacks, customBannerClosing(options.callbacks.onCloseButtonTap),
                                   customBannerClosing(options.callbacks.onAutoCompleteCompleted),
                                   customBannerClosing(options.callbacks.onDismissed));
    // The handlers below are stored with the item's own connections; a shared pointer in them
    // would keep the item alive through itself.
    const std::weak_ptr<ToastItem> weak = item;
    QObject::connect(item.get(), &ToastItem::happened, item.get(), [weak, callbacks](ToastEvent event) {
        const auto locked = weak.lock();
        if (!locked) return;
        switch (event) {
            case ToastEvent::closeButtonTap:
                callbacks.onCloseButtonTap(MyToastItem(locked));
                return;
            case ToastEvent::autoCompleteCompleted:
                callbacks.onAutoCompleteCompleted(MyToastItem(locked));
                return;
            case ToastEvent::dismissed:
                callbacks.onDismissed(MyToastItem(locked));
                return;
        }
    });
    if (!options.id.isEmpty()) {
        // The id is free again one second after the toast closed, whatever closed it.
        QObject::connect(item.get(), &ToastItem::closing, item.get(), [weak, id = options.id] {
            // A toast closed at second 5 frees its id at second 6. The timer has no context
            // object, so it fires even if the item is gone by then, and the comparison leaves the
            // entry alone if another toast holds the id.
            QTimer::singleShot(kIdHold, [weak, id] {
                const auto found = buffer().find(id);
                if (found != buffer().end() && found->second.shared() == weak.lock()) buffer().erase(found);
            });
        });
    }

    ToastCard::Look look;
    look.kind = kind;
    look.style = options.style;
    look.autoCloseDuration = options.autoCloseDuration;
    look.showProgressBar = options.showProgressBar;
    // The card is made after the signals are connected, so no event it causes can be missed.
    host->add(
        new ToastCard(item, title, options.description, look, options.icon, options.closeButtonBuilder));

    auto& shown = customBannerShown();
    // Entries of closed or deleted toasts are dropped at each new toast, which keeps the list from
    // growing over a long session.
    std::erase_if(shown, [](const std::weak_ptr<ToastItem>& weak) {
        const auto locked = weak.lock();
        return !locked || !locked->isOpen();
    });
    shown.push_back(item);
    MyToastItem handle(item);
    if (!options.id.isEmpty()) buffer().insert_or_assign(options.id, handle);
    return handle;
}

MyToastItem CustomBanner::show(const QWidget* context, const QString& title, ToastificationType kind,
                               ToastOptions options) {
    return show(context, customBannerText(title), kind, std::move(options));
}

MyToastItem CustomBanner::showError(const QWidget* context, const QString& message,
                                    ErrorToastOptions options) {
    // The id is not among the options copied here, so it keeps its default.
    ToastOptions error;
    error.autoCloseDuration = kErrorDuration;
    error.callbacks = std::move(options.callbacks);
    error.closeButtonBuilder = std::move(options.closeButtonBuilder);
    error.icon = std::move(options.icon);
    error.showProgressBar = options.showProgressBar;
    error.style = ToastificationStyle::fillColored;
    return show(context, message, ToastificationType::error, std::move(error));
}

void CustomBanner::showFailure(const QWidget* context, const std::exception_ptr& failure) {
    const QString text = FailureText::shown(failure);
    if (!text.isEmpty()) showError(context, text);
}

// The context is used before the wait and not after it, so it may be deleted while the question is
// open.
QCoro::Task<bool> CustomBanner::confirm(const QWidget* context, QString question, ToastIconBuilder icon) {
    engine::Completer<bool> answer;
    ErrorToastOptions options;
    options.icon = std::move(icon);
    options.closeButtonBuilder = [](QWidget* parent, std::function<void()> close) -> QWidget* {
        auto* yes = new QPushButton(MyString::tr("Yes"), parent);
        yes->setObjectName(QStringLiteral("toastYesButton"));
        yes->setCursor(Qt::PointingHandCursor);
        // A text button in the white of the solid look.
        yes->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: transparent; border: none; border-radius: 6px;"
            " padding: 4px 12px; font-weight: 600; }"
            "QPushButton:hover { background: rgba(255, 255, 255, 0.16); }"
            "QPushButton:pressed { background: rgba(255, 255, 255, 0.28); }"));
        // The button itself gives no answer: it calls close, and the true comes from
        // onCloseButtonTap below.
        QObject::connect(yes, &QPushButton::clicked, yes, [close] { close(); });
        return yes;
    };
    // The handlers hold copies of the completer and answer through them. After a "Yes" the wrapper
    // closes the toast, and the closing signal then completes with false as well: the result
    // relies on the first answer being the one that stands.
    options.callbacks.onCloseButtonTap = [answer](MyToastItem) mutable { answer.complete(true); };
    options.callbacks.onAutoCompleteCompleted = [answer](MyToastItem) mutable { answer.complete(false); };
    options.callbacks.onDismissed = [answer](MyToastItem) mutable { answer.complete(false); };
    const MyToastItem item = showError(context, question, std::move(options));
    // Closed any other way (its window gone, a caller's dismiss): no.
    QObject::connect(item.get(), &ToastItem::closing, item.get(),
                     [answer]() mutable { answer.complete(false); });
    // With no host the item was closed before the connection above was made, so no closing signal
    // would come and the wait below would not end.
    if (!item->isOpen()) answer.complete(false);
    auto answering = answer.future();
    const bool yes = co_await std::move(answering);
    co_return yes;
}
