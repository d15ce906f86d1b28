// The catalogue as --list shows it, built from the catalogue rows
// themselves.
#include <string>

#include "chart/catalogue.h"
#include "chart/chart_questions.h"
#include "tool/indicators/breadth_lines.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/indicator_commands.h"

namespace qv {

// Builds the whole catalogue as one string and prints nothing itself. The questions every chart
// asks come first, then the indicators in catalogue order, then the breadth lines. Names,
// questions and usual answers are taken from the entries, while fixed wording is chosen by their
// flags, so a changed entry shows here without an edit.
std::string indicatorListing() {
  auto setUpLine = [](const char* option, const Question& q) {
    return "  " + std::string(option) + "  \"" + std::string(q.prompt) + "\"  " + std::string(q.sets) +
           "; empty: " + std::string(q.empty) + "\n";
  };
  std::string s =
      "The indicators of the chart menu, then the breadth lines by name. For each:\n"
      "what it reads, its questions in the order asked (answer them with --answers,\n"
      "\";\" between the answers), its lead-in days and answers that make a usual\n"
      "chart.\n"
      "Every chart first asks:\n";
  s += setUpLine("--average ", kAverageQuestion);
  s += setUpLine("--centre  ", kCentreQuestion);
  s += setUpLine("--envelope", kEnvelopeQuestion);
  // A gap's block is written just before the entry numbered one above it: entry 20 brings 19 with
  // it, and without an entry 20 that block would not appear.
  for (const IndicatorEntry& e : indicatorCatalogue()) {
    // 19 and 25 sit in the number order, as the dispatch has them.
    for (int gap : {19, 25})
      if (e.number == gap + 1)
        s += "\n" + std::to_string(gap) +
             ". (not on the menu)\n  no questions and no computation: the line is 0 on every day here (the\n  workstation redraws the line it computed last)\n";
    s += "\n" + std::string(e.label) + "\n  reads: ";
    switch (e.inputs) {
      case IndicatorInputs::Prices: s += "prices"; break;
      case IndicatorInputs::Breadth: s += "breadth (advances and declines)"; break;
      case IndicatorInputs::PricesOrBreadth:
        // choiceQuestion counts from 0 and the reader from 1, so 0 is printed as question 1.
        s += "prices or breadth, as question " + std::to_string(e.choiceQuestion + 1) + " chooses";
        break;
    }
    s += "\n";
    if (e.repeats) s += "  for each filter (the last answer, Y, asks them all again):\n";
    // No line break is added after this text, so questionLines has to end its own last line.
    s += questionLines(e);
    s += "  lead-in: " + std::string(e.leadIn.text.empty() ? "none" : e.leadIn.text) + "\n";
    // The printed quotes keep a shell from taking the semicolons between answers as ends of
    // commands.
    s += "  usual: --answers \"" + std::string(e.usualAnswers) + "\"\n";
  }
  s += "\nThe breadth lines by name, over every day of the file up to the table's last;\n"
       "no questions, no lead-in (a day without a value is an empty cell):\n";
  for (const BreadthLineEntry& e : breadthLineEntries()) {
    s += "\n" + std::string(e.name) + "  " + std::string(e.title) + "\n  reads: breadth (advances and declines)\n";
    s += "  " + std::string(e.formula) + "\n";
    if (e.hasThrust)
      s += "  second column thrust: 1 on each day completing a rise from below 0.40 to\n"
           "  above 0.615 within 10 days, else 0\n";
    // With 900 advances and 600 declines x is 1000 * 300 / 1500 = 200, where A - D is 300.
    if (e.takesRatioAdjusted) s += "  --ratio-adjusted: of x = 1000 (A - D) / (A + D) instead of A - D\n";
    if (e.takesStart) s += "  --start S: the value before the first day (default 0; classic 1000)\n";
  }
  return s;
}

}  // namespace qv
