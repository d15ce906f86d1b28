// Help texts: what each command reads, writes and refuses, in prose; the
// option lines between come from the option table.
#include "tool/cli/tool_help.h"

#include <string>

#include "tool/cli/option_text.h"

namespace qv {

namespace {

using G = OptionGroup;

// Where an option's text begins: the tool's help lines it up with the
// commands, the CSV commands' options are the longest.
constexpr size_t kProgramColumn = 28;
// import, append and export share this column, so their option lists look alike; export keeps it
// although it prints no Reading options. Only the lines made by optionLines follow the number:
// columns inside the typed prose, such as the date forms in kCsvHelp, are fixed blanks.
constexpr size_t kHistoryColumn = 26;
// png, series and chart share this one. seriesHelp and chartHelp print their Output lines
// themselves and get the other groups from indicatorOptions, so both places must pass the same
// column or the two halves of one help text would no longer line up.
constexpr size_t kPictureColumn = 22;

}  // namespace

// The text is put together on the first call and kept in a function-local static; later calls only
// hand out a view of it. optionLines therefore runs on that first call and not during start-up, so
// nothing here hangs on the order in which other files' globals are initialised. The command list
// is typed by hand: a new command needs its lines added here.
std::string_view toolHelp() {
  // A raw literal is printed as it stands, blanks and line breaks included, which is why it sits
  // at the left margin. The command descriptions start where kProgramColumn says: two blanks, the
  // 21 characters of "import IN.csv OUT.PRN" and five blanks make 28. If that constant changes,
  // these lines must be shifted by hand. The literal ends at the first closing parenthesis
  // directly followed by a double quote, so the prose must not contain that pair.
  static const std::string text = R"(Usage: quorvante-tool COMMAND [OPTION]... IN OUT
Moves market history and saved charts between the workstation and other programs.

Commands:
  import IN.csv OUT.PRN     a CSV file of daily history (or a stretch of a data
                            file) to a new data file
  append DJ.PRN NEW.csv     the new days of a CSV file (or data file) added to
                            the end of a data file: the monthly update
  export IN.PRN OUT.csv     a data file to a CSV file
  png IN.BAS OUT.png        a saved chart picture to a PNG image
  series N [IN.PRN]         indicator N as CSV, as the chart computes it; N may
                            also name a breadth line: ad-line, mcclellan,
                            summation, zweig
  chart N [IN.PRN] -o OUT   indicator N's chart as a picture file or PNG

Options:
)" + optionLines(ToolCommand::Program, {OptionGroup::General}, kProgramColumn) + R"(
"-" is standard input as an input and standard output as an output.
An existing OUT is replaced only with --force, and only once the whole new
file is written; on any error nothing is written. An output that is not a
regular file (a named pipe, a device), that is one of the inputs or one of
the command's own streams (/dev/stdout, a file standard output goes to) is
never replaced; a symbolic link at an output's name is itself replaced with
--force, never written through (import refuses it). A named input must be a
regular file. Each command ends with one line on standard error saying what
it did; -q (--quiet) leaves it out, with the notes.
Exit status: 0 done, 1 bad input or a failed write, 2 bad usage.
The indicators, their questions and lead-in days: docs/indicators.md
(and quorvante-tool series --list).

Example, the monthly update:
  quorvante-tool append DJ.PRN december.csv
)";
  // The view points into `text` and copies nothing, so it stays valid only because `text` is
  // static; an ordinary local would be destroyed here and leave the caller a dangling view. The
  // same holds for the other help functions below.
  return text;
}

namespace {

// How import and append read CSV.
constexpr std::string_view kCsvHelp = R"(
Reading the CSV file:
  The separator (comma, semicolon or tab) is told from the first line, which
  names the columns, in any order and any letter case:
    date            2001-01-03, 2001/01/03, 20010103, CYYMMDD (1010103) or
                    YYMMDD (010103); "Jan 3, 2001", "3 Jan 2001", "3-Jan-2001"
                    (also "3-Jan-01"); 01/03/2001, 03/01/2001, 01/03/01 or
                    03.01.01 when the file shows which comes first (a day
                    above 12). A time of day after the date is ignored.
    high, low, close
    advances        also "advancing", "advancers", "adv", "advancing issues",
                    "issues advancing", "NYSE adv", ...
    declines        also "declining", "decliners", "decl", "dec",
                    "declining issues", "issues declining", "NYSE decl", ...
  Other columns ("Open", "Volume", "Adj Close") are ignored. Values may have
  thousands separators ("1,530.96", quoted in a comma-separated file).
  UTF-8 and UTF-16 (with its byte-order mark) are read. Rows run oldest
  first, or newest first (then they are turned round and a note says so).
  Rows whose values are all empty or "null" are skipped and counted; a row
  the same as the one before it is skipped and counted in the closing line;
  a date twice with other values is an error. Stretches of more than 4
  weekdays without a day are noted. A date of up to six digits (YYMMDD), or
  with a two-digit year, carries no century: the dates rise, so where they
  fall back (991231, then 103) the 2000s begin; without such a turn they are
  of the 1900s (--in-2000s: of the 2000s). import writes dates that as
  YYMMDD numbers would read back in another century (a history of 2034)
  as CYYMMDD, with a note, as --century writes them.
  Implausible rows (low above high, a close outside the day's range, a price
  not above 0, a negative or fractional count of issues) are warned of with
  their line; --strict refuses them. Any other fault is reported with its
  line and column, and nothing is written.
)";

}  // namespace

// kCsvHelp is part of appendHelp too, so a sentence changed there shows up in both texts and must
// hold for both. What is true of import alone has to name the command, as the sentence on dates
// written as CYYMMDD does.
std::string_view importHelp() {
  // kCsvHelp is a string_view, which + does not join to a literal, hence the std::string made from
  // it. It begins and ends with a line break: its first one makes the blank line above "Reading
  // the CSV file:", and the "\n" added after it makes the blank line above the options.
  static const std::string text = R"(Usage: quorvante-tool import [OPTION]... IN.csv OUT.PRN
Reads daily market history from a CSV file and writes it as a new data file
of the workstation (six lines a day, one end mark). IN may also be a data
file: the days of the stretch --from/--to are then copied as they are, so an
earlier stretch of a long history becomes a file the workstation charts.
)" + std::string(kCsvHelp) + "\n" +
                                  optionLines(ToolCommand::Import, {G::Reading, G::Days, G::General}, kHistoryColumn) +
                                  R"(
Examples:
  quorvante-tool import --date-format '%m/%d/%Y' --column close=Price dl.csv DJ.PRN
  quorvante-tool import --to 1987-12-31 DJ.PRN CRASH.PRN
)";
  return text;
}

// Asks for the same three option groups as importHelp but under ToolCommand::Append, so the two
// lists can differ where the option table does. The closing line quoted in the text ("added 21
// days ...") is a typed sample and has to be kept in step with the command's real message by hand.
std::string_view appendHelp() {
  static const std::string text = R"(Usage: quorvante-tool append [OPTION]... DJ.PRN NEW.csv
Adds the days of NEW.csv (a CSV file, or another data file) that come after
the last day of the data file DJ.PRN, and rewrites DJ.PRN all-or-nothing,
every day it held keeping its bytes. Days DJ.PRN already holds with the same
values are skipped and counted. A day it holds with other values is a
conflict: each is reported with its date and both values and nothing is
written, unless --replace takes the new values. A day older than DJ.PRN's
last day that DJ.PRN does not hold is an error. New dates are numbered as
DJ.PRN numbers its dates (CYYMMDD if it has any, or with --century); a new
day whose number would not read back from DJ.PRN as its own date after the
last one (a YYMMDD file of the 2000s read as the 1900s) is a conflict too.
Ends with a line such as
  added 21 days (1987-12-01 .. 1987-12-31), 3 already held
)" + std::string(kCsvHelp) + "\n" +
                                  optionLines(ToolCommand::Append, {G::Reading, G::Days, G::General}, kHistoryColumn) +
                                  R"(
Example:
  quorvante-tool append DJ.PRN december.csv
)";
  return text;
}

// export reads a data file, so kCsvHelp is left out and the century rule is told a second time, in
// terms of date numbers. A number loses its leading zeros: 3 January 2000 is 000103 as YYMMDD and
// so 103, which is below 991231, and that fall marks the turn. A change to the rule has to reach
// both texts.
std::string_view exportHelp() {
  static const std::string text = R"(Usage: quorvante-tool export [OPTION]... IN.PRN OUT.csv
Writes the days of a data file to a CSV file with the header
  date,high,low,close,advances,declines
and one line a day, in the file's order. Dates are written YYYY-MM-DD.
The file's date numbers are YYMMDD or CYYMMDD: a file with a seven-digit
CYYMMDD date has its six-digit ones in the 1900s; otherwise the dates rise,
so where the numbers fall back (991231, then 103) the 2000s begin, and a
note on standard error says so; without such a turn they are of the 1900s.
Every value is as the data file holds it (at most 7 significant digits).
A date number that is no date is written as it is, with a warning.

Options:
)" + optionLines(ToolCommand::Export, {G::Days, G::General}, kHistoryColumn) +
                                  R"(
Example:
  quorvante-tool export --from 1987-10-01 --to 1987-10-31 DJ.PRN - | less
)";
  return text;
}

// Nothing is added after the option lines, so this help ends with whatever optionLines ends with;
// the other help texts close with typed prose. The image size in the text, 200 rows doubled to
// 400, is typed as well and does not follow the code that writes the PNG.
std::string_view pngHelp() {
  static const std::string text = R"(Usage: quorvante-tool png [OPTION]... IN.BAS OUT.png
Turns a picture file saved by the workstation (after a chart, answer Y to
SAVE?(Y/N) and give a name) into a two-colour PNG image, white on black.
A name without "." gets the extension BAS, as in the workstation, so the
name given when saving (CHART1) finds the file (CHART1.BAS).

The image is 640 x 400: each of the screen's 200 pixel rows twice, so the
chart keeps the proportions it had on the screen.

Options:
)" + optionLines(ToolCommand::Png, {G::Output, G::General}, kPictureColumn);
  return text;
}

namespace {

// What series and chart share after their own options.
std::string indicatorOptions(ToolCommand c) {
  // Opens with a line break because both callers put it straight after their Output options. The
  // prose on rejected answers is joined to the Answers lines without a "\n", so it relies on
  // optionLines ending its own last line. `c` goes into every call, which lets series and chart
  // share prose and group order and still differ in their options. The breadth-line names are also
  // listed in toolHelp, and a new one belongs in both; the thresholds and the 500 days are typed
  // figures.
  return "\nThe indicator's own questions are answered in the order the chart asks them:\n" +
         optionLines(c, {G::Answers}, kPictureColumn) +
         "  An answer the dialogue rejects (?Redo from start) or asks again is a usage\n"
         "  error naming its question; too few or too many answers list the questions.\n"
         "\n"
         "The breadth lines by name, in place of NUMBER: ad-line (advance-decline line),\n"
         "mcclellan (McClellan oscillator), summation (McClellan summation index) and\n"
         "zweig (Zweig breadth thrust, with a second column, thrust: 1 on each day that\n"
         "completes a rise from below 0.40 to above 0.615 within 10 days). They ask no\n"
         "questions and run over every day of the file up to the table's last, so the\n"
         "days chosen do not change their values; a day without a value (a ratio on a\n"
         "day of 0 advances and 0 declines) is an empty cell.\n" +
         optionLines(c, {G::BreadthLine}, kPictureColumn) +
         "\n"
         "The chart set-up, with its defaults:\n" +
         optionLines(c, {G::SetUp}, kPictureColumn) +
         "\n"
         "The days, as the workstation's days-back window chooses them (the table\n"
         "holds at most 500 days, the last ones of the file):\n" +
         optionLines(c, {G::Days}, kPictureColumn) + "\n" + optionLines(c, {G::General}, kPictureColumn);
}

}  // namespace

// The General options come from the end of indicatorOptions, so they stand just before the
// examples. The exit statuses are typed as 0, 1 and 2 here, in toolHelp and in chartHelp; they
// mirror kExitDone, kExitBadInput and kExitBadUsage of tool_cli.h and must change with them.
std::string_view seriesHelp() {
  // Unlike the raw texts above, these are ordinary literals: each line needs its own \n or it runs
  // into the next, and each inner quote needs a backslash, as in the pandas command. Neighbouring
  // literals are joined before any + applies, so the whole run of lines is a single operand.
  static const std::string text =
      "Usage: quorvante-tool series [OPTION]... NUMBER|NAME [DATA.PRN]\n"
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
      "\n" +
      optionLines(ToolCommand::Series, {G::Output}, kPictureColumn) + indicatorOptions(ToolCommand::Series) +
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

// Both calls must name ToolCommand::Chart; with Series in one of them, this text would ask the
// option table for the other command's lines.
std::string_view chartHelp() {
  // The first two examples carry --force so that they can be run again over the image they wrote
  // before; without it an existing output is refused, as toolHelp states.
  static const std::string text =
      "Usage: quorvante-tool chart [OPTION]... NUMBER|NAME [DATA.PRN] -o OUT\n"
      "Draws the chart the workstation draws for indicator NUMBER (1 to 27) over a\n"
      "data file (DJ.PRN if none is named; - reads standard input) and writes it as a\n"
      "picture file: the same bytes the workstation saves after the same answers,\n"
      "with the save line (row 25 from column 60, where SAVE?(Y/N) and the picture's\n"
      "name stand) left blank. As in the workstation, a name without \".\" gets the\n"
      "extension BAS. quorvante-tool png turns such a picture into a PNG. With --png\n"
      "or --svg it writes the chart as an image for reports and web pages instead.\n"
      "Ends with a line on standard error naming the file, the indicator and the\n"
      "days charted.\n"
      "\n" +
      optionLines(ToolCommand::Chart, {G::Output}, kPictureColumn) + indicatorOptions(ToolCommand::Chart) +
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

}  // namespace qv
