#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace testing {

// The browser of the sign-in tests: loads a page and follows its redirects
// on the event loop, so the app's loopback listener keeps answering.
class FakeBrowser : public QObject {
    Q_OBJECT

public:
    explicit FakeBrowser(QObject* parent = nullptr);

    // What the sign-in flow is given to open its login page with.
    std::function<bool(const QUrl&)> opener();
    // Starts loading; true, as a browser that started.
    bool open(const QUrl& url);

    QList<QUrl> openedUrls() const { return openedUrls_; }
    // The last page that finished loading, and its status (0 when nothing answered).
    QString lastPage() const { return lastPage_; }
    int lastStatus() const { return lastStatus_; }

signals:
    void pageLoaded();

private:
    QNetworkAccessManager network_;
    QList<QUrl> openedUrls_;
    QString lastPage_;
    int lastStatus_ = 0;
};

}  // namespace testing
