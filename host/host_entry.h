#pragma once

namespace host {

// The program: hands a second start over to the running copy, otherwise
// starts the engine in a hidden main window and runs the event loop until
// that window is closed. Answers the process's exit code.
int hostEntry(int argc, char** argv);

}  // namespace host
