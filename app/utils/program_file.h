#pragma once

#include <QString>
#include <optional>

// The full path of the running program file, which the start-at-log-on and
// link registrations point at.
class ProgramFile {
public:
    static QString path();
    // Another path stands in for the program (tests); nothing restores the real one.
    static void setPath(std::optional<QString> path) { override_ = std::move(path); }

private:
    static inline std::optional<QString> override_;
};
