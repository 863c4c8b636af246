#pragma once

namespace engine {

// Has the C library read the local time zone once for the program's life.
// Without TZ in the environment it checks /etc/localtime again at every
// local-time conversion Qt asks of it, a file system call each; naming that
// same file in TZ keeps the zone it read. A TZ already set is left alone. A
// change of the system's zone is then seen at the next start. Call it first
// thing in main(), before any other thread runs.
void readLocalTimeZoneOnce();

}  // namespace engine
