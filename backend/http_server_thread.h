#pragma once

#include <atomic>
#include <thread>

namespace httplib {
class Server;
}

namespace backend {

// Runs the accept loop of an httplib server that is already bound, on a
// thread of its own. stop() ends the loop and waits for the thread; it is
// safe to call twice and is called on destruction.
class HttpServerThread {
public:
    explicit HttpServerThread(httplib::Server& server);
    ~HttpServerThread();
    HttpServerThread(const HttpServerThread&) = delete;
    HttpServerThread& operator=(const HttpServerThread&) = delete;

    void stop();

private:
    httplib::Server& server_;
    std::atomic<bool> listenEnded_ = false;
    std::thread thread_;
};

}  // namespace backend
