// The main menu: drawing it, reading a choice, and the dispatch every
// function returns to.
#include "core/main_menu.h"

#include "platform/common/program_end.h"

namespace qv {

namespace {

void run(const std::function<void(Session&)>& handler, Session& s) {
  if (handler) handler(s);
}

}  // namespace

float runMainMenu(Session& s) {
  Console& c = s.console;
  c.clearScreen();
  struct Line {
    int row, column;
    const char* text;
  };
  static constexpr Line kMenu[] = {
      {1, 15, " SELECTION MENU :"},
      {2, 1, " 1. ADD DATA "},
      {3, 1, " 2. PLOTTING ROUTINES"},
      {4, 1, " 3. CHANGE A DAY"},
      {5, 1, " 4. VIEW DISK PICTURE "},
      {6, 1, " 5. START AGAIN- LOAD NEW DATA FILE"},
      {7, 1, " 6. QUIT QUORVANTE PROGRAM "},
  };
  for (const Line& l : kMenu) {
    c.printAt(l.row, l.column);
    c.print(l.text);
    c.lineEnd();
  }
  c.printAt(12, 10);
  return c.askNumber(" SELECT NUMBER OF CHOICE ==>");
}

void dispatchMenuChoice(Session& s, const MenuHandlers& handlers, float choice) {
  if (choice == 1.0f) {
    run(handlers.addDays, s);
  } else if (choice == 6.0f) {
    // Every change was written when it was made; nothing is left to save.
    s.console.lineEnd();
    throw ProgramEnd{EndReason::Quit, {}};
  } else if (choice == 3.0f) {
    run(handlers.changeDay, s);
  } else if (choice == 4.0f) {
    run(handlers.viewPicture, s);
  } else if (choice == 5.0f) {
    startUp(s);
  } else {
    run(handlers.setUpChart, s);
  }
}

void runProgram(Session& s, const MenuHandlers& handlers) {
  startUp(s);
  for (;;) dispatchMenuChoice(s, handlers, runMainMenu(s));
}

void resetToTextAndShowMainMenu(Session& s) {
  s.console.clearScreen();
  s.console.enterTextMode();
}

}  // namespace qv
