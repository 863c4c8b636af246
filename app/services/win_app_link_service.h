#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

// Makes the program the handler of links of its own scheme "tavok", so that
// such a link starts it (or reaches the running copy) with the link as its
// only argument: the registry's protocol key and the desktop's
// x-scheme-handler entry.
class WinAppLinkService {
public:
    static constexpr const char* kScheme = "tavok";
    static constexpr const char* kProtocolKey = R"(Software\Classes\tavok)";
    static constexpr const char* kCommandKey = R"(Software\Classes\tavok\shell\open\command)";
    static constexpr const char* kDesktopFileName = "tavok-link.desktop";

    // Writes both registrations for the program's current path, overwriting
    // older ones; throws when a file cannot be written.
    static QCoro::Task<> registerLink();

    // $XDG_DATA_HOME/applications/tavok-link.desktop
    static QString desktopEntryPath();
};
