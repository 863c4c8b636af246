#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

#include "engine/async/value_subject.h"
#include "engine/date_time.h"
#include "routing/page_name.h"
#include "services/storage/storage_reference.h"

class FeedbackOverlay;
class FloatingFeedbackButton;

// Bug reports from whatever page the user is on: the floating button that
// opens the feedback overlay, and the report it files as an issue of the
// code-hosting service, with the marked-up screenshot kept in file storage.
class FeedbackService {
public:
    // Whether the floating button is shown; false at start. The help page's
    // switch reads and sets it.
    static engine::ValueSubject<bool>& buttonShown();
    // The overlay entry holding the floating button; null while it is hidden.
    static FloatingFeedbackButton* buttonEntry();

    // Puts the floating button on the overlay of the context's window (in
    // place of one shown before) and marks it shown. Without an overlay
    // nothing is shown.
    static void showFeedbackButton(QWidget* context);
    // Removes the floating button, if there is one, and marks it hidden.
    static void hideFloatingButtonOverlay();

    using FailureCallback = std::function<void(std::exception_ptr)>;
    using SuccessCallback = std::function<void(const QString& issueUrl)>;

    // One report from the context's window: opens the feedback overlay and,
    // once the user submits, files the report and tells the user how it
    // went. Gives the created issue's web address; none when the user closed
    // the overlay, or when reports are not configured (the user is told so
    // and nothing opens). Fails, opening nothing, without a signed-in user
    // and a chosen store, and fails when the report could not be filed.
    static QCoro::Task<std::optional<QString>> show(QWidget* context);
    // Opens the overlay and files what the user submits (hiding the overlay
    // first), reporting the outcome to one of the callbacks.
    static QCoro::Task<std::optional<QString>> showAndUpload(FeedbackOverlay* controller, QString storagePath,
                                                             StorageReference reference, QStringList labels,
                                                             FailureCallback onFailure,
                                                             SuccessCallback onSuccess);
    // Stores the screenshot (the report goes on without it when that fails)
    // and files the issue; gives its web address.
    static QCoro::Task<QString> uploadReport(QString storagePath, QString text, StorageReference reference,
                                             QStringList labels, QByteArray screenshot);
    // The stored screenshot's download link; none when it could not be stored.
    static QCoro::Task<std::optional<QString>> uploadScreenshot(QByteArray screenshot,
                                                                StorageReference reference);
    // Files the issue in the configured repository; gives its web address.
    // Fails with FeedbackIssueError when the service refuses it or answers
    // anything but a created issue (status 201 with its "html_url").
    static QCoro::Task<QString> createIssue(QString body, QStringList labels, QString title);
    // "key: value" for each key the map holds with a value, in the keys' order, one per line.
    static QString formatKeys(const QVariantMap& map, const QStringList& keys);

    // Where a report's screenshot is stored: "feedback/<store>/<uid>/<local time>.png".
    static QString storagePathFor(const QString& storeId, const QString& uid, const engine::DateTime& at);
    // "feedback", the user, the store and, when a page is current, its name.
    static QStringList labelsFor(const QString& uid, const QString& storeId,
                                 const std::optional<PageName>& page);
    // "[FEEDBACK] " and the first 100 UTF-16 units of the text.
    static QString titleFor(const QString& text);
    // The operating system's name as the report gives it ("linux", "windows").
    static QString operatingSystem();
    // The machine's description the report lists (empty on Windows).
    static QVariantMap deviceData();
    // The program's version data the report lists.
    static QVariantMap packageData();

    // The outcome toasts: the success offers the issue to the developer over
    // WhatsApp; a failure from the code-hosting service also goes to the
    // debug output with the service's own words.
    static void showSentToast(const QWidget* context, const QString& issueUrl);
    static void showFailedToast(const QWidget* context, const std::exception_ptr& error);
};
