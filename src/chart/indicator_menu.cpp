// The indicator menu screen, its question, and the dispatch through the catalogue.
#include "chart/indicator_menu.h"

#include <string_view>

#include "chart/catalogue.h"
#include "chart/chart_questions.h"

namespace qv {

namespace {

// The menu's arrangement; the labels come from the catalogue.
constexpr int kLeftColumn[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};
constexpr int kRightColumn[] = {22, 24, 26, 27, 23};
constexpr int kRightColumnStart = 40;

std::string_view labelOf(int number) {
  const IndicatorEntry* e = catalogueEntry(static_cast<float>(number));
  return e != nullptr ? e->label : std::string_view{};
}

}  // namespace

float chooseIndicator(Session& s) {
  Console& c = s.console;
  c.clearScreen();
  for (int number : kLeftColumn) {
    c.print(labelOf(number));
    c.lineEnd();
  }
  int row = 1;
  for (int number : kRightColumn) {
    c.printAt(row++, kRightColumnStart);
    c.print(labelOf(number));
  }

  // The default stands where typing begins; the answer itself starts empty.
  c.printAt(24, 31);
  c.print("4");
  float answer;
  do {
    c.printAt(24, 5);
    answer = c.askNumber(kIndicatorQuestion.prompt);
  } while (answer > 27.0f);
  return answer == 0.0f ? 4.0f : answer;
}

void runIndicator(Session& s, float number) {
  const IndicatorEntry* e = catalogueEntry(number);
  if (e == nullptr) return;
  clearIndicatorSeries(s);
  e->compute(s);
}

}  // namespace qv
