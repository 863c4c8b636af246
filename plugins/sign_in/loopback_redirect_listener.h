#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

class QTcpSocket;

namespace plugins {

// The address on 127.0.0.1 the browser comes back to at the end of an
// authorization. The wait ends with the first GET on "/" that carries an
// answer (code, error or state), or with finish(); other visits get 404.
// The browser that brought the answer is held until finish(), so the page
// it shows tells how the sign-in really ended.
class LoopbackRedirectListener : public QObject {
    Q_OBJECT

public:
    explicit LoopbackRedirectListener(QObject* parent = nullptr);
    ~LoopbackRedirectListener() override;

    // Opens a free port; false when none could be opened.
    bool listen();
    // http://127.0.0.1:<port>/
    QUrl redirectUri() const;
    bool waiting() const { return waiting_; }
    // The query the browser came back with, once it came.
    const std::optional<QUrlQuery>& redirect() const { return redirect_; }

    // Shows the held browser (if any) a page with this sentence, stops
    // listening and, when the wait had not ended yet, ends it.
    void finish(const QString& sentence);

signals:
    // The wait ended: redirect() holds the answer, or nothing when finish() came first.
    void ended();

private:
    void acceptConnections();
    void readRequest(QTcpSocket* socket);
    // Writes the answer and lets the socket close and delete itself once it is sent.
    void answer(QTcpSocket* socket, QByteArray status, const QByteArray& html);

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> requests_;
    QPointer<QTcpSocket> held_;
    std::optional<QUrlQuery> redirect_;
    bool waiting_ = true;
};

}  // namespace plugins
