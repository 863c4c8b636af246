/*
 * Passes the engine and start arguments from the entry point to appMain.
 */
#include "app_main.h"
#include "engine/logic_entry.h"

TAVOK_LOGIC_ENTRY {
    appMain(engine, arguments);
}
