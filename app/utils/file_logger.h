#pragma once

#include <QString>
#include <optional>

// The log file kept for diagnosing problems on a user's machine. Rewritten at
// each start; every entry also goes to the debug output. Neither call ever
// fails: without a log file the program runs on.
class FileLogger {
public:
    static constexpr const char* kFileName = "/tavok_crash_debug_log.txt";

    // Opens the file, replacing what an earlier run left, and writes the
    // first line.
    static void init();
    // One entry: "[" time "] " message, then a line break; secrets in the
    // message are redacted.
    static void log(const QString& message);

    // The file's path once init() has run.
    static std::optional<QString> path() { return path_; }

private:
    static QString resolvePath();
    static bool append(const QString& text, bool truncate);

    static inline std::optional<QString> path_;
};
