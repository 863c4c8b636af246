/*
 * Turns the raw argument array into Qt strings and looks for the rendering switches.
 */
#include "host/command_line.h"

#include "host/utf8_text.h"

namespace host {

QStringList readCommandLineArguments(int argc, const char* const* argv) {
    QStringList arguments;
    // A null entry becomes an empty text, so later arguments keep their positions.
    for (int i = 1; i < argc; ++i) arguments << (argv[i] ? utf8Text(argv[i]) : QString());
    return arguments;
}

bool requestsSoftwareRendering(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--safe-mode")) ||
           arguments.contains(QStringLiteral("--enable-software-rendering"));
}

}  // namespace host
