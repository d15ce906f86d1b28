// The program as a whole: command line, the frontend (terminal or
// transcript), the session, the menu with its handlers, and the orderly end.
#pragma once
#include <string_view>

#include "core/main_menu.h"

namespace qv {

// The menu's functions, wired to the subsystems that carry them out.
MenuHandlers programMenuHandlers();

// Returns the exit status.
int runApplication(int argc, char** argv, std::string_view version);

}  // namespace qv
