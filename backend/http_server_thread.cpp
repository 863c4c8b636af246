#include "backend/http_server_thread.h"

#include <httplib.h>

namespace backend {

HttpServerThread::HttpServerThread(httplib::Server& server) : server_(server) {
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        listenEnded_ = true;
    });
    // stop() only takes effect once the accept loop runs, so wait for it
    // here; the socket already queues connections, so this is brief.
    while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
}

HttpServerThread::~HttpServerThread() {
    stop();
}

void HttpServerThread::stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

}  // namespace backend
