// Wiring: the subsystems meet here and nowhere else.
#include "app/application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "chart/chart_setup.h"
#include "chart/picture_viewer.h"
#include "core/console.h"
#include "core/main_menu.h"
#include "core/session.h"
#include "maintenance/add_days.h"
#include "maintenance/change_day.h"
#include "platform/terminal/frontend.h"
#include "platform/common/program_end.h"
#include "platform/screen/screen.h"

namespace qv {

namespace {

int runSession() {
  Frontend frontend = openFrontend();
  Screen screen(*frontend.keys, *frontend.presenter);
  Console console(screen);
  Session session(console);
  const MenuHandlers handlers = programMenuHandlers();

  int status = 0;
  int endSignal = 0;
  std::string report;
  try {
    runProgram(session, handlers);
  } catch (const ProgramEnd& end) {
    if (end.reason == EndReason::Signal) {
      // Caught only where the program could still keep what was typed; it
      // ends by that signal all the same, once the terminal is back.
      report = describeEnd(end);
      endSignal = end.signal;
    }
    if (end.reason == EndReason::Error) {
      // The orderly end: line end, the message, line end. The screen shows
      // the system's message alone; standard error also gets the file and why.
      console.lineEnd();
      console.print(end.message);
      console.lineEnd();
      if (!end.reported) report = describeEnd(end);
    }
    status = end.exitStatus();
  } catch (const std::exception& e) {
    report = std::string("internal error: ") + e.what();
    status = 1;
  }
  try {
    frontend.presenter->finish(screen.model());
  } catch (const ProgramEnd& end) {
    // The transcript could not be written to the end.
    if (report.empty()) report = describeEnd(end);
    status = end.exitStatus();
  }
  frontend.close();
  // The screen is gone with the terminal's alternate screen; say it once more where it stays.
  if (!report.empty()) reportAfterEnd(report);
  if (endSignal != 0) endBySignal(endSignal);
  return status;
}

// Writes a text to standard output; a write that fails (a full disk, a
// closed descriptor) is a failure of the command.
int printed(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  reportAfterEnd(std::string("standard output: ") + std::strerror(errno));
  return 1;
}

}  // namespace

MenuHandlers programMenuHandlers() { return MenuHandlers{addDays, changeDay, viewPicture, setUpChart}; }

int runApplication(int argc, char** argv, std::string_view version) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const CommandLine cl = parseCommandLine(args);
  switch (cl.action) {
    case CommandLine::Action::Help:
      return printed(usageText());
    case CommandLine::Action::Version:
      return printed(versionText(version));
    case CommandLine::Action::UsageError:
      std::fprintf(stderr, "quorvante: unexpected argument '%s'\nUsage: quorvante [--help | --version]\n",
                   cl.offending.c_str());
      return kUsageErrorStatus;
    case CommandLine::Action::Run:
      break;
  }
  return runSession();
}

}  // namespace qv
