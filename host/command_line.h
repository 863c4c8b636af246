#pragma once

#include <QStringList>

namespace host {

// The program's arguments, the program path left out, in order. An argument
// that is not valid UTF-8 is passed on as an empty text.
QStringList readCommandLineArguments(int argc, const char* const* argv);

// True when an argument is exactly "--safe-mode" or "--enable-software-rendering".
bool requestsSoftwareRendering(const QStringList& arguments);

}  // namespace host
