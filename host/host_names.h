#pragma once

namespace host {

// The main window's class name and its title at creation. A second start
// looks for the running copy by both.
inline constexpr const char* hostWindowClassName = "TavokQuilmHostWindow";
inline constexpr const char* hostWindowTitle = "tavok";

}  // namespace host
