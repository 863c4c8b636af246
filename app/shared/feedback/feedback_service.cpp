/*
 * Runs a feedback report from the floating button to the toast that tells its outcome. The
 * button's request starts show(), which checks the configuration, user, store and overlay, fixes
 * the storage path and labels, and hands over to showAndUpload(). That opens the overlay, waits
 * until it is submitted or closed, encodes the picture off the UI thread and has the report filed.
 * The callbacks raise the toasts, and a failure is rethrown to the caller after its callback. One
 * floating button is shared by the whole program, and buttonShown() publishes whether it is there.
 */
#include "shared/feedback/feedback_service.h"

#include <QBuffer>
#include <QDebug>
#include <QPointer>
#include <QPushButton>

#include "engine/async/background_task.h"
#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "engine/plugins/share_plugin.h"
#include "extensions/my_string.h"
#include "routing/routing_service.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "services/upload_file_stream.h"
#include "services/uri_extension.h"
#include "shared/feedback/feedback_issue_error.h"
#include "shared/feedback/feedback_overlay.h"
#include "shared/feedback/feedback_settings.h"
#include "shared/feedback/floating_feedback_button.h"
#include "shared/toasts/custom_banner.h"
#include "shared/window/app_overlay.h"
#include "utils/platform_plugins.h"

namespace {

// Becomes null by itself when the button is deleted elsewhere, for instance along with its parent,
// so the checks on it never meet a dangling pointer.
QPointer<FloatingFeedbackButton> feedbackButtonEntry;

// The chat with the support, the issue's address as the message.
QString developerChatLink(const QString& issueUrl) {
    return QStringLiteral("https://wa.me/") + FeedbackSettings::supportWhatsapp() + QStringLiteral("?text=") +
           issueUrl;
}

QWidget* sendToDeveloperButton(QWidget* parent, std::function<void()> close, QString issueUrl) {
    auto* send = new QPushButton(MyString::tr(QStringLiteral("Send to developer")), parent);
    send->setCursor(Qt::PointingHandCursor);
    // Gives three shades: the colour itself, its brightness divided by 1.1 under the pointer, and
    // by 1.25 while pressed.
    const QColor fill = toastColor(ToastificationType::success);
    // Solid in the toast's own colour, sized for the toast's row.
    send->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 8px; min-height: 30px; padding: 0px 12px;"
                                       " font-size: 13px; font-weight: 600; }"
                                       "QPushButton:hover { background: %2; }"
                                       "QPushButton:pressed { background: %3; }")
                            .arg(fill.name(), fill.darker(110).name(), fill.darker(125).name()));
    QObject::connect(send, &QPushButton::clicked, send, [close, issueUrl] {
        close();
        const QString link = developerChatLink(issueUrl);
        // Without the share plugin (a program without its host) there is no
        // clipboard to reach: the link is only opened.
        if (engine::SharePlugin* share = PlatformPlugins::share()) share->copyToClipboard(link);
        // A link the system cannot open leaves the copy on the clipboard.
        engine::detach(UriExtension::safeLaunchUrl(QUrl(link)));
    });
    return send;
}

}  // namespace

void FeedbackService::showSentToast(const QWidget* context, const QString& issueUrl) {
    ToastOptions options;
    options.description = MyString::tr(QStringLiteral("We will fix your issue as soon as possible"));
    // The address is captured by value, since the caller's string may be gone when the builder or
    // the button's click uses it.
    options.closeButtonBuilder = [issueUrl](QWidget* parent, std::function<void()> close) {
        return sendToDeveloperButton(parent, std::move(close), issueUrl);
    };
    CustomBanner::show(context, MyString::tr(QStringLiteral("Feedback sent successfully")),
                       ToastificationType::success, std::move(options));
}

void FeedbackService::showFailedToast(const QWidget* context, const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr; the pointer must not be
        // null. Only a FeedbackIssueError is written to the debug output, while other errors are
        // swallowed here and lead to the same toast.
        std::rethrow_exception(error);
    } catch (const FeedbackIssueError& issueError) {
        qWarning().noquote() << "Feedback report not filed:" << issueError.what()
                             << QString::fromUtf8(issueError.body());
    } catch (...) {
    }
    ToastOptions options;
    options.description =
        MyString::tr(QStringLiteral("Try again pls there was an issue sending your feedback"));
    CustomBanner::show(context, MyString::tr(QStringLiteral("Feedback failed")), ToastificationType::error,
                       std::move(options));
}

namespace {

struct FeedbackSubmission {
    QString text;
    QImage screenshot;
};

}  // namespace

engine::ValueSubject<bool>& FeedbackService::buttonShown() {
    // Created on the first call and then shared by all callers.
    static engine::ValueSubject<bool> shown(false);
    return shown;
}

FloatingFeedbackButton* FeedbackService::buttonEntry() {
    return feedbackButtonEntry;
}

void FeedbackService::showFeedbackButton(QWidget* context) {
    AppOverlay* overlay = AppOverlay::of(context);
    // Leaves before the old button is touched, so a context without an overlay does not remove a
    // button shown elsewhere.
    if (!overlay) return;
    // A second button would be one the user could never put away.
    if (feedbackButtonEntry) hideFloatingButtonOverlay();
    auto* button = new FloatingFeedbackButton();
    // The button is both the connection's context, which ends the connection with it, and the
    // widget from which show() searches upwards for the feedback overlay.
    QObject::connect(button, &FloatingFeedbackButton::reportRequested, button,
                     [button] { engine::detach(show(button)); });
    // Queued: the button must not be deleted inside its own event handling.
    QObject::connect(
        button, &FloatingFeedbackButton::dismissRequested, overlay,
        [button = QPointer(button)] {
            // By the time the queued call runs, the button may have been deleted or replaced. The
            // guarded pointer covers the first case, the comparison the second, so a late request
            // does not remove a newer button.
            if (button && feedbackButtonEntry == button) hideFloatingButtonOverlay();
        },
        Qt::QueuedConnection);
    overlay->insert(button, &FloatingFeedbackButton::placement);
    // Set before the value is published, so a listener that asks for buttonEntry() already gets
    // the new button.
    feedbackButtonEntry = button;
    buttonShown().add(true);
}

void FeedbackService::hideFloatingButtonOverlay() {
    if (feedbackButtonEntry) {
        FloatingFeedbackButton* button = feedbackButtonEntry;
        // Cleared before the removal, so code that runs during it finds no entry and cannot remove
        // the same button twice.
        feedbackButtonEntry = nullptr;
        if (auto* overlay = qobject_cast<AppOverlay*>(button->parentWidget())) {
            overlay->remove(button);
        } else {
            // A button whose parent is not an AppOverlay has no overlay to take it out, so it is
            // deleted directly.
            delete button;
        }
    }
    // Published only on a change: hiding twice sends one false. Replacing a shown button sends
    // false and then true.
    if (buttonShown().value() != false) buttonShown().add(false);
}

QCoro::Task<std::optional<QString>> FeedbackService::show(QWidget* context) {
    // The context may be deleted while the user is still writing; the callbacks then pass null
    // instead of a dangling pointer.
    const QPointer<QWidget> origin(context);
    if (!FeedbackSettings::configured()) {
        CustomBanner::show(context, MyString::tr(QStringLiteral("Feedback is not configured")),
                           ToastificationType::info);
        co_return std::nullopt;
    }
    // The stream may have no value yet, or a value that says there is no user; value_or folds both
    // into one empty optional. The store is read the same way.
    const std::optional<User> user = AuthService::userStream().value().value_or(std::nullopt);
    const std::optional<Store> store = StoreService::store().value().value_or(std::nullopt);
    // Thrown inside a coroutine, these errors reach the caller when it awaits the task, not at the
    // call itself.
    if (!user) throw std::runtime_error("No signed-in user to send feedback from");
    if (!store) throw std::runtime_error("No store chosen to send feedback from");
    FeedbackOverlay* controller = FeedbackOverlay::of(context);
    if (!controller) throw std::runtime_error("The window has no feedback overlay");

    // Time, path and labels are fixed before the overlay opens, so they describe the moment and
    // page where the report began, however long the user takes to write it.
    const engine::DateTime now = engine::DateTime::now();
    const QString path = storagePathFor(store->id, user->uid, now);
    const StorageReference reference = UploadFileStream::_storage().ref(path);
    const QStringList labels = labelsFor(user->uid, store->id, RoutingService::currentPage());

    // The button may be gone by the time the report is sent: the toasts then
    // go to the app's own host.
    auto report = showAndUpload(
        controller, path, reference, labels,
        [origin](std::exception_ptr error) { showFailedToast(origin, error); },
        [origin](const QString& issueUrl) { showSentToast(origin, issueUrl); });
    std::optional<QString> issue = co_await std::move(report);
    co_return issue;
}

// The parameters are taken by value, so they live in the coroutine's frame across its suspensions.
// The controller is a bare pointer and is used only before the first co_await, as the overlay may
// be deleted during the wait.
QCoro::Task<std::optional<QString>> FeedbackService::showAndUpload(
    FeedbackOverlay* controller, QString storagePath, StorageReference reference, QStringList labels,
    FailureCallback onFailure, SuccessCallback onSuccess) {
    engine::Completer<std::optional<FeedbackSubmission>> outcome;
    // A child of the overlay that scopes the two connections to this one report: they end when it
    // is deleted, whether below or together with the overlay.
    const QPointer<QObject> guard = new QObject(controller);
    QObject::connect(controller, &FeedbackOverlay::submitted, guard,
                     [outcome](const QString& text, const QImage& screenshot) mutable {
                         outcome.complete(FeedbackSubmission{text, screenshot});
                     });
    QObject::connect(controller, &FeedbackOverlay::dismissed, guard,
                     [outcome]() mutable { outcome.complete(std::nullopt); });
    // A window closed with the overlay open ends the report too.
    QObject::connect(guard, &QObject::destroyed, [outcome]() mutable { outcome.complete(std::nullopt); });
    // Opened only once the signals are connected, so no outcome can be missed.
    controller->open();
    auto waiting = outcome.future();
    const std::optional<FeedbackSubmission> submission = co_await std::move(waiting);
    // Without this the connections would outlive the report, and the next submission would reach
    // this one's outcome as well.
    delete guard.data();  // null when the overlay went first
    if (!submission) co_return std::nullopt;

    try {
        // Encoding a full-resolution screenshot takes a while: off the UI thread.
        auto encoding = engine::backgroundTask([picture = submission->screenshot] {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // Without a picture the bytes stay empty, and the report still goes on to
            // uploadReport().
            if (!picture.isNull()) picture.save(&buffer, "PNG");
            return png;
        });
        const QByteArray png = co_await std::move(encoding);
        auto uploading = uploadReport(storagePath, submission->text, reference, labels, png);
        const QString issueUrl = co_await std::move(uploading);
        if (onSuccess) onSuccess(issueUrl);
        co_return issueUrl;
    } catch (...) {
        // Kept in a variable so that the callback and the awaiting caller receive the same
        // exception.
        const std::exception_ptr error = std::current_exception();
        if (onFailure) onFailure(error);
        std::rethrow_exception(error);
    }
}
