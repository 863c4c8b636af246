// What a feedback report says and where it goes: the screenshot in file
// storage, the issue's text, title and labels, and the request that files it.
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include "models/settable_metadata.h"
#include "services/update/my_package_info.h"
#include "services/web/web_service_client.h"
#include "shared/feedback/feedback_issue_error.h"
#include "shared/feedback/feedback_service.h"
#include "shared/feedback/feedback_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Counted in UTF-16 units and applied to the reporter's text alone, before titleFor() puts its
// prefix in front.
constexpr qsizetype kFeedbackTitleLength = 100;
const QByteArray kFeedbackUserAgent = "TavokQuilm-Feedback";

// Writes the moment in local time to the millisecond, then appends the microseconds as three more
// digits when there are any: 09:30:05.042 with 7 microseconds ends in 05.042007, and with none in
// 05.042.
QString feedbackLocalTime(const engine::DateTime& at) {
    QString text = at.toLocal().toQDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    if (at.microsecond() != 0) text += u"%1"_s.arg(at.microsecond(), 3, 10, QLatin1Char('0'));
    return text;
}

// The link is absent when uploadScreenshot() could not store the picture; the report then carries
// a short note in its place.
QString feedbackPicturePart(const std::optional<QString>& link) {
    if (!link) return u"no image attached"_s;
    return u"<img src=\"%1\" width=\"300\" />\n\n"_s.arg(*link);
}

}  // namespace

// The folders run store, then user, and the file is named by local time, so two pictures of one
// user share a path only when they carry the same moment.
QString FeedbackService::storagePathFor(const QString& storeId, const QString& uid,
                                        const engine::DateTime& at) {
    return u"feedback/"_s + storeId + u'/' + uid + u'/' + feedbackLocalTime(at) + u".png"_s;
}

// The first three labels are set for each report; the page's name comes last, and only when a page
// is given.
QStringList FeedbackService::labelsFor(const QString& uid, const QString& storeId,
                                       const std::optional<PageName>& page) {
    QStringList labels{u"feedback"_s, uid, storeId};
    if (page) labels << page->name();
    return labels;
}

// The prefix adds 11 characters, so a title is at most 111 long. A shorter text goes in whole, and
// a line break within the limit stays in the title.
QString FeedbackService::titleFor(const QString& text) {
    return u"[FEEDBACK] "_s + text.left(kFeedbackTitleLength);
}

// The lines follow the order of the keys, not the map's sorted order. A key that is missing or
// null gives no line: packageData() holds no "installerStore", so the package section lists just
// version and buildNumber.
QString FeedbackService::formatKeys(const QVariantMap& map, const QStringList& keys) {
    QStringList lines;
    for (const QString& key : keys) {
        const QVariant value = map.value(key);
        if (!value.isValid() || value.isNull()) continue;
        lines << key + u": "_s + value.toString();
    }
    return lines.join(u'\n');
}

QString FeedbackService::operatingSystem() {
#if defined(Q_OS_WIN)
    return u"windows"_s;
#elif defined(Q_OS_MACOS)
    return u"macos"_s;
#elif defined(Q_OS_LINUX)
    return u"linux"_s;
#else
    return QSysInfo::kernelType();
#endif
}

QVariantMap FeedbackService::deviceData() {
#if defined(Q_OS_WIN)
    // The system tells nothing of the keys the report lists.
    return {};
#else
    // The report also asks for model, brand and isPhysicalDevice. They are absent here, so
    // formatKeys() drops them and two lines remain.
    return {{u"version"_s, QSysInfo::prettyProductName()}, {u"systemVersion"_s, QSysInfo::kernelVersion()}};
#endif
}

QVariantMap FeedbackService::packageData() {
    const MyPackageInfo info = MyPackageInfo::fromPlatform();
    // No installer store hands this program out.
    return {{u"version"_s, info.version()}, {u"buildNumber"_s, info.buildNumber()}};
}

// Every exception ends here as a warning and an empty result, so a failed upload costs the report
// its picture but does not stop it. The parameters are taken by value because the coroutine still
// needs them after it suspends, when the caller's own objects may be gone.
QCoro::Task<std::optional<QString>> FeedbackService::uploadScreenshot(QByteArray screenshot,
                                                                      StorageReference reference) {
    try {
        SettableMetadata metadata;
        metadata.contentType = u"image/png"_s;
        // The upload completes with the stored file's download link.
        auto storing = reference.putData(screenshot, metadata).completion();
        QString link = co_await std::move(storing);
        co_return link;
    } catch (const std::exception& error) {
        qWarning().noquote() << "Feedback screenshot not stored:" << error.what();
    } catch (...) {
        qWarning() << "Feedback screenshot not stored";
    }
    co_return std::nullopt;
}

// The screenshot goes first and is awaited, because the issue's body embeds its download link. A
// picture that fails to store is tolerated, whereas an error from createIssue() passes on to the
// caller. Returns the web address of the filed issue.
QCoro::Task<QString> FeedbackService::uploadReport(QString storagePath, QString text,
                                                   StorageReference reference, QStringList labels,
                                                   QByteArray screenshot) {
    auto storing = uploadScreenshot(std::move(screenshot), reference);
    const std::optional<QString> link = co_await std::move(storing);

    const QString package = u"## Package\n"_s + operatingSystem() + u"\n"_s +
                            formatKeys(packageData(), {u"version"_s, u"buildNumber"_s, u"installerStore"_s}) +
                            u"\n\n"_s;
    const QString device = u"## Device\n"_s +
                           formatKeys(deviceData(), {u"model"_s, u"brand"_s, u"version"_s, u"systemVersion"_s,
                                                     u"isPhysicalDevice"_s}) +
                           u"\n\n"_s;
    // The storage path closes the body even when no picture was stored; only the picture part
    // depends on the link.
    const QString body = text + u" \n\n "_s + feedbackPicturePart(link) + u' ' + package + u' ' + device +
                         u' ' + u"## Extra\n"_s + storagePath;
    auto filing = createIssue(body, labels, titleFor(text));
    QString issueUrl = co_await std::move(filing);
    co_return issueUrl;
}

// The repository, token and address checks all come before the request, so a wrong setting sends
// nothing. Their errors carry status 0, which sets them apart from errors that carry the service's
// HTTP status.
QCoro::Task<QString> FeedbackService::createIssue(QString body, QStringList labels, QString title) {
    const std::optional<FeedbackSettings::Repository> repository =
        FeedbackSettings::parseRepository(FeedbackSettings::repository());
    if (!repository) throw FeedbackIssueError("The feedback repository's address names no repository", 0);
    const QString token = FeedbackSettings::token();
    if (token.isEmpty()) throw FeedbackIssueError("Feedback reports are not configured", 0);
    const QUrl base = FeedbackSettings::apiBase();
    // This must stay ahead of the client below, whose headers carry the token with the request.
    if (!FeedbackSettings::safeForToken(base))
        throw FeedbackIssueError("The feedback service's address is not https: the token is not sent", 0);

    QJsonObject issue{
        {u"title"_s, title}, {u"body"_s, body}, {u"labels"_s, QJsonArray::fromStringList(labels)}};
    const WebServiceClient client(
        base, {{"Authorization", "token " + token.toUtf8()}, {"User-Agent", kFeedbackUserAgent}});
    // The path is relative to the base address: owner "a" and name "b" give repos/a/b/issues.
    auto sending = client.exchange("POST", u"repos/%1/%2/issues"_s.arg(repository->owner, repository->name),
                                   QJsonDocument(issue).toJson(QJsonDocument::Compact),
                                   "application/json; charset=utf-8");
    const WebServiceAnswer answer = co_await std::move(sending);
    // A 403 or 404 is reported here as a refusal. A 500 goes on to the check for a created issue
    // and fails there, with the other message.
    if (answer.status >= 401 && answer.status <= 499)
        throw FeedbackIssueError(
            "The code-hosting service refused the issue (HTTP " + std::to_string(answer.status) + ")",
            answer.status, answer.body);
    // A body that is not JSON gives a null document, whose object is empty, so the link comes out
    // empty and the check below throws instead of returning it.
    const QJsonDocument created = QJsonDocument::fromJson(answer.body);
    const QString issueUrl = created.object().value(u"html_url"_s).toString();
    // Only a created issue counts as sent.
    if (answer.status != 201 || issueUrl.isEmpty())
        throw FeedbackIssueError(
            "The code-hosting service filed no issue (HTTP " + std::to_string(answer.status) + ")",
            answer.status, answer.body);
    co_return issueUrl;
}
