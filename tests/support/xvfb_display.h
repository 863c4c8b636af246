#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QByteArray>
#include <csignal>

namespace testing {

// An X server of the test's own with no window manager, so that nothing but
// the program places, sizes or maximises its windows. Started before the
// application, which reads DISPLAY once: Xvfb takes a free display number
// itself and writes it when it is ready for clients.
class XvfbDisplay {
public:
    explicit XvfbDisplay(const char* screen) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, STDERR_FILENO);
            const QByteArray fd = QByteArray::number(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (pid_ > 0) name_ = readDisplay(ready[0]);
        close(ready[0]);
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    ~XvfbDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    // ":N" once the server takes clients; empty when it did not start.
    const QByteArray& name() const { return name_; }

private:
    static QByteArray readDisplay(int fd) {
        QByteArray number;
        pollfd answer{fd, POLLIN, 0};
        char digit = 0;
        while (poll(&answer, 1, 20000) > 0 && read(fd, &digit, 1) == 1 && digit != '\n') number += digit;
        return number.isEmpty() ? QByteArray() : ':' + number;
    }

    pid_t pid_ = -1;
    QByteArray name_;
};

}  // namespace testing
