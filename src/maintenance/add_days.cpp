// Adding days: the entry screen for each new day, its confirmation, and the
// one append that saves every day entered in the visit.
#include "maintenance/add_days.h"

#include <algorithm>
#include <string>

#include "core/data_file.h"

namespace qv {

namespace {

bool isNo(const std::string& a) { return a == "N" || a == "n"; }
bool isYes(const std::string& a) { return a == "Y" || a == "y"; }

void askDay(Console& c, DayRow& day) {
  // Each answer is stored as soon as it is given.
  day.date = c.askNumber("THIS DATE:(IE: 860105):");
  day.high = c.askNumber("HIGH PRICE:");
  day.low = c.askNumber("LOW PRICE:");
  day.close = c.askNumber("CLOSE PRICE:");
  day.advances = c.askNumber("ADVANCES:");
  day.declines = c.askNumber("DECLINES:");
  deriveDayFields(day);
}

}  // namespace

void addDays(Session& s) {
  Console& c = s.console;
  DayTable& t = s.days;
  do {
    c.clearScreen();
    c.print("ADD DATA:");
    c.printNumber(t.fileDayCount == t.dayCount ? -1.0f : 0.0f);
    c.lineEnd();
    // The day number is the row the day will occupy; a full table makes
    // room at row 500.
    c.print(" ADDING DATA FOR DAY #");
    c.printNumber(static_cast<float>(std::min(t.dayCount + 1, kMaxDays)));
    c.lineEnd();
    c.print(" LAST FILE DATE IS ");
    c.printNumber(t[t.dayCount].date);
    c.lineEnd();

    DayRow& day = t[makeRowForNewDay(s)];
    do {
      askDay(c, day);
    } while (isNo(c.askText("O.K.? (Y/N)")));
  } while (isYes(c.askText("ENTER ANOTHER DAY'S DATA? (Y/N):")));

  c.print("SAVING DATA:");
  c.lineEnd();
  appendDaysToFile(s, firstUnsavedRow(s), t.dayCount);
  c.clearScreen();
}

}  // namespace qv
