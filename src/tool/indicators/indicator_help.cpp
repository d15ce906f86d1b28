// The help texts of `series` and `chart`, and the catalogue as --list shows
// it, built from the catalogue rows themselves.
#include <string>

#include "chart/catalogue.h"
#include "chart/chart_questions.h"
#include "tool/indicators/breadth_lines.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/indicator_commands.h"

namespace qv {

namespace {

// Joined into both help texts, so its wording has to hold for series and chart alike. The defaults
// (21, 4, not centred), the 500 days and the zweig numbers are typed here by hand; a change to the
// set-up questions or to the breadth lines does not reach this text by itself. It ends with a line
// feed, and each help adds one more to leave a blank line before its examples.
constexpr std::string_view kSharedOptions =
    "The indicator's own questions are answered in the order the chart asks them:\n"
    "      --answers LIST  the answers, \";\" between them: --answers \"10;B\". An\n"
    "                      answer in double quotes may hold \";\", and \"\" stands for\n"
    "                      one quote inside it: --answers '\"\"\"A,B\"\"\"' types \"A,B\"\n"
    "                      with its quotes. Each answer is typed as it stands; the\n"
    "                      dialogue reads it (an empty answer is 0 or the empty text)\n"
    "      --answer TEXT   one answer, typed exactly as given; may be repeated, and\n"
    "                      mixed with --answers in the order given\n"
    "  An answer the dialogue rejects (?Redo from start) or asks again is a usage\n"
    "  error naming its question; too few or too many answers list the questions.\n"
    "\n"
    "The breadth lines by name, in place of NUMBER: ad-line (advance-decline line),\n"
    "mcclellan (McClellan oscillator), summation (McClellan summation index) and\n"
    "zweig (Zweig breadth thrust, with a second column, thrust: 1 on each day that\n"
    "completes a rise from below 0.40 to above 0.615 within 10 days). They ask no\n"
    "questions and run over every day of the file up to the table's last, so the\n"
    "days chosen do not change their values; a day without a value (a ratio on a\n"
    "day of 0 advances and 0 declines) is an empty cell.\n"
    "      --ratio-adjusted  mcclellan and summation of 1000 (A - D) / (A + D)\n"
    "                      instead of A - D\n"
    "      --start S       summation: the value before the first day (default 0;\n"
    "                      1000 for the classic offset)\n"
    "\n"
    "The chart set-up, with its defaults:\n"
    "      --average N     days of the moving average of the close (default 21)\n"
    "      --centre        centre the average (default: not centred)\n"
    "      --envelope P    envelope width in percent (default 4)\n"
    "\n"
    "The days, as the workstation's days-back window chooses them (the table\n"
    "holds at most 500 days, the last ones of the file):\n"
    "      --days-back N   the last N days (0, or N at least the table's days: all)\n"
    "      --from DATE     from the first day dated DATE or later (1987-10-19)\n"
    "      --to DATE       the 500 days ending at the last day dated DATE or earlier\n"
    "\n"
    "      --list          the indicators: their questions, defaults, inputs, lead-in\n"
    "      --force         replace an existing output file\n"
    "  -q, --quiet         leave out the closing line and the notes\n"
    "  -h, --help          show this help\n";

}  // namespace

// The returned view points into the function's static string, so a caller may keep it without
// copying. The 1 to 27 and DJ.PRN repeat what indicatorCommand enforces through wholeNumber and
// kDefaultDataFile, and must change with them.
std::string_view seriesHelp() {
  // Static because the view outlives the call: a plain local would be gone by the time the caller
  // reads it. It is built once, at the first call. The shared options are a string_view and are
  // turned into a std::string so that + can join them.
  static const std::string text = std::string("Usage: quorvante-tool series [OPTION]... NUMBER|NAME [DATA.PRN]\n"
         "Computes indicator NUMBER (1 to 27, as the chart menu offers them) over a data\n"
         "file (DJ.PRN if none is named; - reads standard input) exactly as the\n"
         "workstation's chart does, and writes it as CSV, one row per day, oldest first:\n"
         "  date,high,low,close,indicator\n"
         "and ,average,upper,lower as well when --average, --centre or --envelope is\n"
         "given. Dates are ISO (1987-10-19). Each value is the shortest text that reads\n"
         "back to the same single-precision number. The indicator's lead-in days (the\n"
         "first days, which the chart fills with a copied value) and the days before\n"
         "the average begins are empty cells. Ends with a line on standard error:\n"
         "  ad.csv: wrote indicator 4 (A/D OSC.), 500 days (1986-01-10 .. 1987-12-31)\n"
         "\n"
         "  -o, --output FILE   write the CSV to FILE (default: standard output, also -)\n"
         "      --digits 7      the workstation's own text: 7 significant digits (.5,\n"
         "                      1.677722E+07)\n"
         "      --lead-in       write the lead-in days with the chart's filled values\n"
         "\n") + std::string(kSharedOptions) +
         "\n"
         "Examples: the 10-day A/D oscillator, then read it with pandas; the classic\n"
         "summation index:\n"
         "  quorvante-tool series 4 DJ.PRN --answers 10 -o ad.csv\n"
         "  python3 -c 'import pandas as pd; print(pd.read_csv(\"ad.csv\", index_col=\"date\").tail())'\n"
         "  quorvante-tool series summation DJ.PRN --ratio-adjusted --start 1000\n"
         "Every indicator, its questions and lead-in days: docs/indicators.md.\n"
         "Exit status: 0 done, 1 bad input or a failed write, 2 bad usage.\n";
  return text;
}

// Built and returned the same way as seriesHelp. Unlike series, the usage line shows -o without
// brackets, because indicatorCommand refuses a chart without an output name before it reads any
// data. The BAS extension it tells of is added by outputOf only for the picture file, not with
// --png or --svg, nor for "-". The image sizes follow chartImage: at --scale 2 the 640 x 400 chart
// becomes 1280 x 800.
std::string_view chartHelp() {
  static const std::string text = std::string("Usage: quorvante-tool chart [OPTION]... NUMBER|NAME [DATA.PRN] -o OUT\n"
         "Draws the chart the workstation draws for indicator NUMBER (1 to 27) over a\n"
         "data file (DJ.PRN if none is named; - reads standard input) and writes it as a\n"
         "picture file: the same bytes the workstation saves after the same answers,\n"
         "with the save line (row 25 from column 60, where SAVE?(Y/N) and the picture's\n"
         "name stand) left blank. As in the workstation, a name without \".\" gets the\n"
         "extension BAS. quorvante-tool png turns such a picture into a PNG. With --png\n"
         "or --svg it writes the chart as an image for reports and web pages instead.\n"
         "Ends with a line on standard error naming the file, the indicator and the\n"
         "days charted.\n"
         "\n"
         "  -o, --output OUT    the picture file (- for standard output)\n"
         "      --png           write a PNG image instead: 640 x 400, white on black,\n"
         "                      each of the screen's 200 rows twice\n"
         "      --scale K       with --png, K times larger: 640K x 400K (K from 1 to 8),\n"
         "                      the screen's pixels multiplied\n"
         "      --svg           write an SVG image instead: the same chart as lines,\n"
         "                      dots and text in a monospaced font, 640 x 400\n"
         "      --size WxH      with --png, the chart drawn at W x H pixels itself\n"
         "                      (lines one pixel wide, text sized to its cells, no\n"
         "                      pixel multiplied); with --svg, the SVG's size\n"
         "      --line-width W  with --svg or --size, the lines' width in pixels\n"
         "                      (default 1; 0.1 to 20)\n"
         "      --light         with --png or --svg, black on white, for print\n"
         "\n") + std::string(kSharedOptions) +
         "\n"
         "Example: this morning's chart of the 10-day A/D oscillator, as a PNG, and\n"
         "for a report as SVG in print colours:\n"
         "  quorvante-tool chart 4 DJ.PRN --answers 10 --png --scale 2 -o ad.png --force\n"
         "  quorvante-tool chart 4 DJ.PRN --answers 10 --svg --light -o ad.svg --force\n"
         "The McClellan oscillator in the indicator's place:\n"
         "  quorvante-tool chart mcclellan DJ.PRN --png -o mcclellan.png\n"
         "Every indicator, its questions and lead-in days: docs/indicators.md.\n"
         "Exit status: 0 done, 1 bad input or a failed write, 2 bad usage.\n";
  return text;
}

// Made afresh at each call and returned by value; indicatorCommand writes it to its output as it
// stands, so the text must bring its own last line feed. Most of it comes from the catalogue rows,
// so an edited row shows here without a change to this function; the fixed sentences between them
// do need one.
std::string indicatorListing() {
  // One line for a set-up question: the option, its prompt in quotes, what it sets and what an
  // empty answer means. The option is written as given, so the padding is the caller's.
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
  // The three option names are padded to ten characters, the length of --envelope, so that the
  // prompts line up.
  s += setUpLine("--average ", kAverageQuestion);
  s += setUpLine("--centre  ", kCentreQuestion);
  s += setUpLine("--envelope", kEnvelopeQuestion);
  // A number without a row is told of just before the row one above it: row 20 brings out 19
  // first, and row 26 brings out 25. This relies on the catalogue being in number order and
  // holding both of those rows; without row 20, say, the note on 19 would not appear.
  for (const IndicatorEntry& e : indicatorCatalogue()) {
    // 19 and 25 sit in the number order, as the dispatch has them.
    for (int gap : {19, 25})
      if (e.number == gap + 1)
        s += "\n" + std::to_string(gap) +
             ". (not on the menu)\n  no questions and no computation: the line is 0 on every day here (the\n  workstation redraws the line it computed last)\n";
    // The label is written without a number in front, whereas the entries for 19 and 25 above
    // write their own.
    s += "\n" + std::string(e.label) + "\n  reads: ";
    // There is no default case: a kind of input added to the enum needs its own case here, or its
    // line would stop after "reads: ".
    switch (e.inputs) {
      case IndicatorInputs::Prices: s += "prices"; break;
      case IndicatorInputs::Breadth: s += "breadth (advances and declines)"; break;
      case IndicatorInputs::PricesOrBreadth:
        // choiceQuestion counts from 0 and the question lines from 1, so a stored 0 is shown as
        // question 1.
        s += "prices or breadth, as question " + std::to_string(e.choiceQuestion + 1) + " chooses";
        break;
    }
    s += "\n";
    // The heading has to come before the questions, since they are listed for one round only.
    // Charting two filters takes the whole list of answers twice, with Y closing the first round.
    if (e.repeats) s += "  for each filter (the last answer, Y, asks them all again):\n";
    // The lead-in line is added straight after, so questionLines must end its last line itself.
    s += questionLines(e);
    s += "  lead-in: " + std::string(e.leadIn.text.empty() ? "none" : e.leadIn.text) + "\n";
    // The quotes are for the shell, where a bare ";" would end the command. splitAnswers gets the
    // text without them: 10;B becomes the two answers 10 and B.
    s += "  usual: --answers \"" + std::string(e.usualAnswers) + "\"\n";
  }
  s += "\nThe breadth lines by name, over every day of the file up to the table's last;\n"
       "no questions, no lead-in (a day without a value is an empty cell):\n";
  // The name opens each entry because it is the word typed in place of the number.
  for (const BreadthLineEntry& e : breadthLineEntries()) {
    s += "\n" + std::string(e.name) + "  " + std::string(e.title) + "\n  reads: breadth (advances and declines)\n";
    s += "  " + std::string(e.formula) + "\n";
    // The limits and the 10 days are fixed text here and again in kSharedOptions, not taken from
    // the row, so a change to the thrust's rule needs both edited.
    if (e.hasThrust)
      s += "  second column thrust: 1 on each day completing a rise from below 0.40 to\n"
           "  above 0.615 within 10 days, else 0\n";
    // breadthLineChoice tests these same two flags and throws a usage error where one is not set,
    // so an option is listed just for the lines that accept it.
    if (e.takesRatioAdjusted) s += "  --ratio-adjusted: of x = 1000 (A - D) / (A + D) instead of A - D\n";
    // The default 0 is the 0.0f breadthLineChoice puts in the choice when --start is not given.
    if (e.takesStart) s += "  --start S: the value before the first day (default 0; classic 1000)\n";
  }
  return s;
}

}  // namespace qv
