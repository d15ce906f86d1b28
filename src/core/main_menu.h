// Start-up and the main menu: the program's spine.
#pragma once
#include <functional>
#include <string>

#include "core/session.h"

namespace qv {

// The functions the menu reaches; wired by main (and by tests), so core does
// not depend on the subsystems above it. An empty handler returns to the menu.
// A handler returning is the plain return to the menu; one that must come
// back to the text screen calls resetToTextAndShowMainMenu before returning.
struct MenuHandlers {
  std::function<void(Session&)> addDays;      // choice 1
  std::function<void(Session&)> changeDay;    // choice 3
  std::function<void(Session&)> viewPicture;  // choice 4
  std::function<void(Session&)> setUpChart;   // 2 and every other answer
};

// Title screen, file choice, loading, days-back window; ends on the text screen.
void startUp(Session& s);
void showTitleScreen(Session& s);
void chooseDataFile(Session& s);
// Loads the data file's bytes (loadDataFile) with the running day counter,
// "DATA NO:" and the day at (11, 32): the screen ends as if the counter had
// been drawn after every day, also when the file ends inside a day.
void loadShowingDayCount(Session& s, FileBytes&& fileBytes);
void loadShowingDayCount(Session& s, std::string&& fileBytes);
// Runs the whole program: start-up, then the menu until choice 6 (which ends
// by throwing ProgramEnd{Quit}) or another orderly end.
void runProgram(Session& s, const MenuHandlers& handlers);
// Draws the menu (clearing the screen first) and reads the choice.
float runMainMenu(Session& s);
// Carries out one menu choice, compared for exact equality: 1, 6, 3, 4, 5,
// and the chart for every other value.
void dispatchMenuChoice(Session& s, const MenuHandlers& handlers, float choice);
void resetToTextAndShowMainMenu(Session& s);  // clearScreen + enterTextMode; the menu follows

}  // namespace qv
