/*
 * Loads a page over the event loop and stores its status and text before it emits pageLoaded, so a
 * slot on that signal reads the load that just ended.
 */
#include "tests/support/fake_browser.h"

#include <QNetworkReply>

namespace testing {

FakeBrowser::FakeBrowser(QObject* parent) : QObject(parent) {}

std::function<bool(const QUrl&)> FakeBrowser::opener() {
    return [this](const QUrl& url) { return open(url); };
}

bool FakeBrowser::open(const QUrl& url) {
    openedUrls_ << url;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        lastStatus_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        lastPage_ = QString::fromUtf8(reply->readAll());
        // The reply is still emitting finished here, so its deletion must wait for the event loop.
        reply->deleteLater();
        emit pageLoaded();
    });
    return true;
}

}  // namespace testing
