/*
 * Runs the host and returns its result as the exit code.
 */
#include "host/host_entry.h"

int main(int argc, char** argv) {
    return host::hostEntry(argc, argv);
}
