#pragma once

#include <QByteArray>
#include <stdexcept>

// The code-hosting service did not file the issue: it refused the request
// (its answer's body is kept, for the debug output), or its answer was no
// created issue. Never carries the request's headers.
class FeedbackIssueError : public std::runtime_error {
public:
    FeedbackIssueError(const std::string& what, int status, QByteArray body = {})
        : std::runtime_error(what), status_(status), body_(std::move(body)) {}

    // The answer's HTTP status.
    int status() const { return status_; }
    const QByteArray& body() const { return body_; }

private:
    int status_;
    QByteArray body_;
};
