/*
 * Receives the browser's redirect on a loopback port as a very small HTTP server. Bytes of each
 * new connection gather in requests_ until the request headers are complete; then the request is
 * either refused at once or taken as the answer. The socket with the answer moves to held_ and
 * stays unanswered until finish() supplies the sentence for its page. listen() has to come before
 * redirectUri(), and ended() is emitted once, whether the wait ends by an answer or by finish().
 */
#include "plugins/sign_in/loopback_redirect_listener.h"

#include <QTcpSocket>
#include <QTimer>
#include <chrono>

namespace plugins {

namespace {

// Browsers send a few hundred bytes; anything far longer is not a browser.
constexpr qsizetype maximumRequestSize = 16 * 1024;
// How long a written answer may wait for a peer that does not read it.
constexpr std::chrono::seconds answerLifetime(10);

QByteArray pageWith(const QString& sentence) {
    return QByteArrayLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tavok Quilm</title>"
               "</head><body style=\"font-family: sans-serif; margin: 3em\"><p>") +
           sentence.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</p></body></html>");
}

// The query of a request target, read as a form: "+" stands for a space.
QUrlQuery queryOf(const QUrl& url) {
    // The replacement comes before parsing, since QUrlQuery leaves "+" as it is. "a+b%2Bc" becomes
    // "a%20b%2Bc", which decodes to "a b+c".
    QString query = url.query(QUrl::FullyEncoded);
    query.replace(QLatin1Char('+'), QStringLiteral("%20"));
    return QUrlQuery(query);
}

// A state alone counts as well; judging whether the answer is complete is left to the caller.
bool carriesAnAnswer(const QUrlQuery& query) {
    return query.hasQueryItem(QStringLiteral("code")) || query.hasQueryItem(QStringLiteral("error")) ||
           query.hasQueryItem(QStringLiteral("state"));
}

}  // namespace

LoopbackRedirectListener::LoopbackRedirectListener(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackRedirectListener::acceptConnections);
}

LoopbackRedirectListener::~LoopbackRedirectListener() = default;

bool LoopbackRedirectListener::listen() {
    // Port 0 lets the system pick a free port, and LocalHost keeps the server off the network
    // interfaces.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackRedirectListener::redirectUri() const {
    // The port is 0 unless the server is listening, so take the address after listen() and before
    // the wait ends.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()));
}

void LoopbackRedirectListener::finish(const QString& sentence) {
    // A second call does no harm: the held socket is gone, the table is empty and waiting_ is
    // false by then.
    server_.close();
    if (held_) answer(held_, QByteArrayLiteral("200 OK"), pageWith(sentence));
    held_ = nullptr;
    // Connections that never sent a request have nothing to wait for now.
    const auto idle = requests_.keys();
    // Cleared before the loop because abort() emits disconnected, whose handler removes from this
    // same table; the loop runs on its own list.
    requests_.clear();
    for (QTcpSocket* socket : idle) socket->abort();
    if (waiting_) {
        // Set before the signal, so a receiver that calls finish() does not end the wait twice.
        waiting_ = false;
        emit ended();
    }
}

void LoopbackRedirectListener::acceptConnections() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        requests_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            requests_.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackRedirectListener::readRequest(QTcpSocket* socket) {
    auto pending = requests_.find(socket);
    // No entry means the request was already read; later bytes of that connection are ignored.
    if (pending == requests_.end()) return;
    *pending += socket->readAll();
    // TCP may deliver the headers in pieces, so the search runs over all bytes so far. The size
    // limit applies while the end is still missing.
    const qsizetype headerEnd = pending->indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (pending->size() > maximumRequestSize) {
            requests_.erase(pending);
            answer(socket, QByteArrayLiteral("431 Request Header Fields Too Large"), {});
        }
        return;
    }
    const QByteArray requestLine = pending->left(pending->indexOf("\r\n"));
    requests_.erase(pending);

    // "GET /?code=x&state=y HTTP/1.1" gives three parts, the middle one being the target.
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !parts[1].startsWith('/'))
        return answer(socket, QByteArrayLiteral("400 Bad Request"), {});
    if (parts[0] != "GET") return answer(socket, QByteArrayLiteral("405 Method Not Allowed"), {});

    const QUrl target(QStringLiteral("http://127.0.0.1") + QString::fromLatin1(parts[1]));
    const QUrlQuery query = queryOf(target);
    // Only the first answer counts; icons and later visits are not the sign-in's business.
    if (!waiting_ || target.path() != QStringLiteral("/") || !carriesAnAnswer(query))
        return answer(socket, QByteArrayLiteral("404 Not Found"), {});

    // If the browser leaves before finish(), the socket deletes itself and held_ turns null, so no
    // page is written.
    held_ = socket;
    redirect_ = query;
    waiting_ = false;
    server_.close();
    emit ended();
}

void LoopbackRedirectListener::answer(QTcpSocket* socket, QByteArray status, const QByteArray& html) {
    // The socket outlives this listener until the page has gone out.
    disconnect(socket, nullptr, this, nullptr);
    socket->setParent(nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(answerLifetime, socket, &QObject::deleteLater);
    // A peer that has already gone will not emit disconnected again, so the socket is deleted
    // here.
    if (socket->state() != QAbstractSocket::ConnectedState) return socket->deleteLater();

    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                  "Connection: close\r\nContent-Length: " +
                  QByteArray::number(html.size()) + "\r\n\r\n" + html);
    // Sends what is still buffered before closing; the socket is then deleted on disconnected, or
    // by the timer if that takes too long.
    socket->disconnectFromHost();
}

}  // namespace plugins
