// Changing a day: choosing it by row number, replacing its five values, and
// writing the data file again from the table.
#include "maintenance/change_day.h"

#include "core/data_file.h"
#include "core/number_format.h"

namespace qv {

namespace {

// A row of the table holding a day, or 0 for an answer that names none.
int rowOfAnswer(float answer, int dayCount) {
  if (!fitsInt16(answer)) return 0;
  const int row = roundHalfAway(answer);
  return row >= 1 && row <= dayCount ? row : 0;
}

}  // namespace

void changeDay(Session& s) {
  Console& c = s.console;
  DayTable& t = s.days;
  c.clearScreen();
  c.print("change a DAy:");
  c.lineEnd();
  c.print(" LAST FILE DATE IS ");
  c.printNumber(t[t.dayCount].date);
  c.print(" ,NUMBER IS:");
  c.printNumber(static_cast<float>(t.dayCount));
  c.lineEnd();
  if (t.dayCount < 1) {
    c.clearScreen();
    return;
  }

  // A number that names no day of the table is asked again; the line above
  // shows how many there are.
  float answer = 0.0f;
  int row = 0;
  while (row == 0) {
    answer = c.askNumber("WHICH DAY NO. TO CHANGE? :");
    row = rowOfAnswer(answer, t.dayCount);
  }
  DayRow& day = t[row];
  c.print("DAY NO.");
  c.printNumber(answer);
  c.print(" IS ");
  c.printNumber(day.date);
  c.lineEnd();

  struct Field {
    const char* label;
    const char* question;
    float DayRow::*value;
  };
  static constexpr Field kFields[] = {
      {"HIGH IS ", "NEW HIGH?", &DayRow::high},
      {"LOW IS ", "NEW LOW?", &DayRow::low},
      {"CLOSE IS ", "NEW CLOSE?", &DayRow::close},
      {"ADVANCES ", "NEW ADVANCES :", &DayRow::advances},
      {"DECLINES ", "NEW DECLINES :", &DayRow::declines},
  };
  for (const Field& f : kFields) {
    c.print(f.label);
    c.printNumber(day.*f.value);
    c.lineEnd();
    day.*f.value = c.askNumber(f.question);
  }
  deriveDayFields(day);

  c.print("SAVING DATA:");
  c.lineEnd();
  rewriteDataFile(s, row);
  c.clearScreen();
}

}  // namespace qv
