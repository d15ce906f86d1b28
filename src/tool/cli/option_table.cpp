// Every option of every command, in the order its command's help and man
// page show it. A row that commands word alike is shared; where the same
// option means something else to a command (--force names its output,
// append numbers the new dates), that command has a row of its own. A help
// text keeps a phrase on one line with a no-break space (kNb).
#include "tool/cli/option_table.h"

#include <array>

namespace qv {

namespace {

using enum ToolCommand;
using G = OptionGroup;

// Holds the options of every command as one constant table and answers questions about it. The
// command sets combine one bit per command, and each row names the set it applies to, so a lookup
// tests the command's bit first and the spelling second. findOption serves the parser,
// commandsTaking tells which other commands know a name, and commandOptions gathers one command's
// rows by group. Nothing here changes at run time, and the row pointers handed out stay valid for
// the whole run.
constexpr CommandSet kCsvReaders = Import | Append;
// The two commands that compute an indicator; they share the rows for answers, set-up and days, so
// a change to such a row reaches both.
constexpr CommandSet kIndicators = Series | Chart;
// Png is left out because its --quiet has a row of its own: that text speaks of the closing line
// only, not of notes.
constexpr CommandSet kWorking = Import | Append | Export | Series | Chart;
// Program is not in this set. Its --help has a separate row, and adding the bit here would give
// Program two rows for one name, of which findOption would return the first.
constexpr CommandSet kEvery = kWorking | Png;

// A macro and not a constant, because the compiler joins neighbouring string literals only when
// they are literals: "640" kNb "x" kNb "400" becomes one text. It is used in the help texts alone,
// not in the man page texts, and is undefined again after the table.
#define kNb "\u00a0"

// Shared by the --in-2000s rows of import, append and export, whose help reads alike while their
// man page texts or groups differ.
constexpr std::string_view kIn2000s = "six-digit dates that never fall back are of the 2000s";

// One command must not meet the same spelling in two rows, since findOption stops at the first;
// the four --from rows work because their command sets do not overlap. An empty third field means
// the option takes no value, and the parser decides by that alone. The man page texts are roff in
// raw strings, so backslashes and quotes stand as written and line breaks are kept. Their lines
// start at the left edge because roff knows a request by the dot in the first column; indenting
// them would break it.
constexpr OptionRow kRows[] = {
    // The output and its form.
    {"--output", 'o', "FILE", commandBit(Series), G::Output,
     "write the CSV to FILE (default: standard output, also -)",
     R"~(Write the CSV to FILE instead of standard output (also
.BR \- ).)~",
     false, ValueCompletion::FileName},
    {"--digits", 0, "7", commandBit(Series), G::Output,
     "the workstation's own text: 7 significant digits (.5, 1.677722E+07)",
     "Write the workstation's own text: 7 significant digits (.5, 1.677722E+07)."},
    {"--lead-in", 0, "", commandBit(Series), G::Output,
     "write the lead-in days with the chart's filled values",
     R"~(Write the lead-in days with the chart's filled values (for a named line,
the days without a value, with the value of the day before).)~"},
    {"--output", 'o', "OUT", commandBit(Chart), G::Output,
     "the picture file (- for standard output)",
     R"~(The picture file, or
.B \-
for standard output.)~",
     false, ValueCompletion::FileName},
    {"--png", 0, "", commandBit(Chart), G::Output,
     "write a PNG image instead: 640" kNb "x" kNb "400, white on black, each of the screen's 200 rows twice",
     R"~(Write a PNG image instead: 640 x 400, white on black, each of the screen's
200 rows twice (the image
.B quorvante\-tool png
makes).)~"},
    {"--scale", 0, "K", commandBit(Chart), G::Output,
     "with --png, K times larger: 640K" kNb "x" kNb "400K (K from 1 to 8), the screen's pixels multiplied",
     R"~(With
.BR \-\-png ,
an image K times larger: 640K x 400K, K from 1 to 8, each of the screen's
pixels a block of K by 2K.)~"},
    {"--svg", 0, "", commandBit(Chart), G::Output,
     "write an SVG image instead: the same chart as lines, dots and text in a monospaced font, 640" kNb "x" kNb
     "400",
     R"~(Write an SVG 1.1 image instead, 640 x 400 unless
.B \-\-size
says otherwise: the same chart as lines and polylines (the frame, the
high-low bars and close ticks, the indicator line), dots (the average and
its envelope) and text in a bold monospaced font, each character at the
middle of the cell where the chart puts it.
Text hides what lies under its cells, as on the screen; row 25 is as the
saved picture holds it, without the save question.
The parts are groups of their own
.RB ( frame ,
.BR envelope ,
.BR bars ,
.BR average ,
.BR indicator ,
.BR labels ,
.BR information ),
so a report can restyle one of them.)~"},
    {"--size", 0, "WxH", commandBit(Chart), G::Output,
     "with --png, the chart drawn at W" kNb "x" kNb "H pixels itself (lines one pixel wide, text sized to its "
     "cells, no pixel multiplied); with --svg, the SVG's size",
     R"~(With
.BR \-\-png ,
the chart drawn at W x H pixels itself, not the screen's pixels multiplied:
lines one pixel wide (or
.BR \-\-line\-width ),
smoothed where they slant, dots one screen pixel across, text in a bold
monospaced outline font (DejaVu Sans Mono where it is installed) sized to
its cells.
Each side is 16 to 8192 pixels, 40 million pixels at most in all.
The screen's proportions are those of 640 x 400 (1280 x 800, 1920 x 1200);
1920 x 600 is the raw screen's three times over.
With
.BR \-\-svg ,
the SVG's size.)~"},
    {"--line-width", 0, "W", commandBit(Chart), G::Output,
     "with --svg or --size, the lines' width in pixels (default 1; 0.1 to 20)",
     R"~(With
.B \-\-svg
or
.BR \-\-size ,
the lines' width in pixels of the image, 0.1 to 20 (default 1).)~"},
    {"--light", 0, "", commandBit(Chart), G::Output,
     "with --png or --svg, black on white, for print",
     R"~(With
.B \-\-png
or
.BR \-\-svg ,
black on white, for print, instead of white on black.)~"},
    {"--native", 0, "", commandBit(Png), G::Output,
     "640" kNb "x" kNb "200, one image row per pixel row",
     "640 x 200, one image row per pixel row."},

    // Reading a CSV file.
    {"--separator", 0, "SEP", kCsvReaders, G::Reading,
     "',' (comma), ';' (semicolon) or tab when the first line does not tell",
     R"~(The separator, when the first line does not tell:
.B ,\&
(or
.BR comma ),
.B ;\&
(or
.BR semicolon )
or
.BR tab .)~",
     false, ValueCompletion::Words, ", comma semicolon tab"},
    {"--decimal-comma", 0, "", kCsvReaders, G::Reading,
     "values such as 1.530,96 (decimal comma; \".\" or a blank between thousands)",
     R"~(Values such as 1.530,96: a decimal comma, and
.B .\&
or a blank between thousands.)~"},
    {"--columns", 0, "LIST", kCsvReaders, G::Reading,
     "the file has no line of column names; LIST names its columns in order, e.g. "
     "date,open,high,low,close,volume (a name that is no field, or -, is a column ignored)",
     R"~(The file has no line of column names; LIST names its columns in order,
separated by commas, as
.BR date,open,high,low,close,volume .
A name that is no field, or
.BR \- ,
is a column ignored.)~"},
    {"--column", 0, "FIELD=NAME", kCsvReaders, G::Reading,
     "the column NAME holds FIELD (date, high, low, close, advances, declines), e.g. --column" kNb
     "close=Price; may be given for each field",
     R"~(The column named NAME holds FIELD (date, high, low, close, advances or
declines), as
.BR "\-\-column close=Price" ;
may be given for each field.)~"},
    {"--date-format", 0, "FORM", kCsvReaders, G::Reading,
     "the file's dates in the strptime-like FORM: %Y year, %m month, %d day, %b month name, %y two-digit year "
     "(69-99 the 1900s); e.g. '%m/%d/%Y', '%d.%m.%Y', '%b" kNb "%d," kNb "%Y'. A date not read names a FORM that "
     "reads the file's first date, where one does",
     R"~(The dates of the file (not those of the
.B \-\-breadth
file) are in the form FORM, in the strptime manner:
.B %Y
year,
.B %m
month,
.B %d
day,
.B %b
month name,
.B %y
two-digit year (69 to 99 the 1900s, 00 to 68 the 2000s); as
.BR \(aq%m/%d/%Y\(aq ,
.B \(aq%d.%m.%Y\(aq
or
.BR "\(aq%b %d, %Y\(aq" .)~"},
    {"--breadth", 0, "FILE", kCsvReaders, G::Reading,
     "take advances and declines from the CSV file FILE (columns date, advances, declines), joined by date; days "
     "with prices but no breadth are an error (with --no-breadth: 0, and a warning), breadth days without prices "
     "are noted. --column" kNb "advances=/declines= and --decimal-comma apply to it too; its dates are read in "
     "their own form",
     R"~(Take advances and declines from the CSV file FILE (columns date, advances,
declines, under any of the names above), joined by date.
A day with prices but no breadth is an error (with
.BR \-\-no\-breadth :
0, and a warning); breadth days without prices are noted.
.B \-\-decimal\-comma
and
.BR \-\-column\ advances= " and " declines=
apply to FILE too.
Its dates are read in their own form, told from FILE itself; where that
fails,
.B \-\-date\-format
is tried.)~",
     false, ValueCompletion::FileName},
    {"--breadth-date-format", 0, "FORM", kCsvReaders, G::Reading,
     "the form of the --breadth file's dates, as --date-format (without it they are told from the file, else "
     "--date-format is tried)",
     R"~(The form of the dates of the
.B \-\-breadth
file, as for
.BR \-\-date\-format .)~"},
    {"--no-breadth", 0, "", kCsvReaders, G::Reading,
     "allow the advances and declines columns to be missing; a missing one is written as 0 on every day, with a "
     "warning: the breadth indicators then read 0",
     R"~(Allow the advances and declines columns to be missing; a missing one is
written as 0 on every day, with a warning naming the indicators that read
breadth, which then read 0.
Without it (and without
.BR \-\-breadth )
a file without breadth columns is refused.)~"},
    {"--sort", 0, "", kCsvReaders, G::Reading,
     "accept the rows in any order; they are written oldest first (not with six-digit dates, whose century only "
     "their order tells)",
     R"~(Accept the rows in any order; they are written oldest first.
Not with six-digit dates, whose century only their order tells.)~"},
    {"--strict", 0, "", kCsvReaders, G::Reading, "refuse implausible rows instead of warning",
     "Refuse implausible rows instead of warning of them."},
    {"--in-2000s", 0, "", commandBit(Import), G::Reading, kIn2000s,
     R"~(Six-digit dates that never fall back are of the 2000s (see
.BR DATES ).)~"},
    {"--in-2000s", 0, "", commandBit(Append), G::Reading, kIn2000s,
     R"~(Six-digit dates that never fall back are of the 2000s, in
.I DJ.PRN
and in
.IR NEW.csv .)~"},
    {"--century", 0, "", commandBit(Import), G::Reading,
     "write dates as CYYMMDD (C 0 for the 1900s, 1 for the 2000s, so the numbers rise with the dates); without it "
     "dates are YYMMDD, and from 2000 on no longer rise (2000-01-03 is 103), unless they would read back in "
     "another century",
     R"~(Write dates as CYYMMDD, C being 0 for the 1900s and 1 for the 2000s
(860110, 1010103), so the numbers rise with the dates.
Without it dates are written YYMMDD, and from 2000 on no longer rise
(2000-01-03 is 103); but dates that as YYMMDD numbers would read back in
another century (a history of 2034 and 2035, whose 340110 reads as 1934)
are written CYYMMDD all the same, and a note says so.
For CSV input only: a data file's days are copied as they are.)~"},
    {"--century", 0, "", commandBit(Append), G::Reading,
     "number the new dates CYYMMDD (C 0 for the 1900s, 1 for the 2000s) even in a file that has none; refused "
     "for a file that numbers the 2000s YYMMDD",
     R"~(Number the new dates CYYMMDD even in a file that has none; refused for a
file that numbers the 2000s YYMMDD.)~"},

    // The indicator's answers, a named line's options, the chart set-up.
    {"--answers", 0, "LIST", kIndicators, G::Answers,
     "the answers, \";\" between them: --answers" kNb "\"10;B\". An answer in double quotes may hold \";\", and "
     "\"\" stands for one quote inside it: --answers" kNb "'\"\"\"A,B\"\"\"' types \"A,B\" with its quotes. Each "
     "answer is typed as it stands; the dialogue reads it (an empty answer is 0 or the empty text)",
     R"~(The answers, with
.B ;
between them:
.BR "\-\-answers \(dq10;B\(dq" .
An answer in double quotes may hold
.BR ; ,
and
.B \(dq\(dq
stands for one quote inside it:
.B \-\-answers \(aq\(dq\(dq\(dqA,B\(dq\(dq\(dq\(aq
types
.B \(dqA,B\(dq
with its quotes.
Each answer is typed as it stands; an empty one is 0 or the empty text.)~"},
    {"--answer", 0, "TEXT", kIndicators, G::Answers,
     "one answer, typed exactly as given; may be repeated, and mixed with --answers in the order given",
     R"~(One answer, typed exactly as given; may be repeated, and mixed with
.B \-\-answers
in the order given.)~"},
    {"--ratio-adjusted", 0, "", kIndicators, G::BreadthLine,
     "mcclellan and summation of 1000" kNb "(A" kNb "-" kNb "D)" kNb "/" kNb "(A" kNb "+" kNb "D) instead of A" kNb
     "-" kNb "D",
     R"~(For
.B mcclellan
and
.BR summation :
the trends of 1000 (A \- D) / (A + D) instead of A \- D.)~"},
    {"--start", 0, "S", kIndicators, G::BreadthLine,
     "summation: the value before the first day (default 0; 1000 for the classic offset)",
     R"~(For
.BR summation :
the value before the first day (default 0;
.B \-\-start 1000
for the classic offset).)~"},
    {"--average", 0, "N", kIndicators, G::SetUp, "days of the moving average of the close (default 21)",
     "Days of the moving average of the close (default 21)."},
    {"--centre", 0, "", kIndicators, G::SetUp, "centre the average (default: not centred)",
     "Centre the average (default: not centred).", false, ValueCompletion::None, {}, "--center"},
    {"--envelope", 0, "P", kIndicators, G::SetUp, "envelope width in percent (default 4)",
     "Width of the envelope in percent (default 4)."},

    // The days.
    {"--from", 0, "DATE", commandBit(Import), G::Days,
     "keep the days from DATE on (YYYY-MM-DD or YYYYMMDD); rows before 1900 are left out too",
     R"~(Keep the days from DATE on (YYYY-MM-DD or YYYYMMDD, the day itself
included).
Rows dated before 1900, which the data file cannot number, are left out
too (without it they are refused, naming this option).)~"},
    {"--to", 0, "DATE", commandBit(Import), G::Days, "keep the days up to DATE (rows after 2099 too)",
     "Keep the days up to DATE (and leave out rows dated after 2099)."},
    {"--from", 0, "DATE", commandBit(Append), G::Days,
     "take the new days from DATE on (YYYY-MM-DD or YYYYMMDD); rows before 1900 are left out too",
     R"~(Take the new days from DATE on (YYYY-MM-DD or YYYYMMDD): this leaves out the
older days of a download that reaches further back than the file's last
day.)~"},
    {"--to", 0, "DATE", commandBit(Append), G::Days, "take the new days up to DATE (rows after 2099 too)",
     "Take the new days up to DATE."},
    {"--from", 0, "DATE", commandBit(Export), G::Days, "only the days from DATE on (YYYY-MM-DD or YYYYMMDD)",
     "Only the days from DATE on (YYYY-MM-DD or YYYYMMDD)."},
    {"--to", 0, "DATE", commandBit(Export), G::Days, "only the days up to DATE", "Only the days up to DATE."},
    {"--in-2000s", 0, "", commandBit(Export), G::Days, kIn2000s,
     "Six-digit dates that never fall back are of the 2000s."},
    {"--days-back", 0, "N", kIndicators, G::Days, "the last N days (0, or N at least the table's days: all)",
     R"~(The last N days, as the workstation's days-back question takes them (0, or
N at least the table's days: all).
The table holds at most 500 days, the last ones of the file.)~"},
    {"--from", 0, "DATE", kIndicators, G::Days, "from the first day dated DATE or later (1987-10-19)",
     "From the first day dated DATE or later (1987-10-19 or 19871019)."},
    {"--to", 0, "DATE", kIndicators, G::Days, "the 500 days ending at the last day dated DATE or earlier",
     "The 500 days ending at the last day dated DATE or earlier."},

    // What every command has.
    {"--list", 0, "", kIndicators, G::General, "the indicators: their questions, defaults, inputs, lead-in",
     R"~(Show the indicators of the chart menu: what each reads (prices or breadth),
its questions in order with what an empty answer gives, its lead-in days and
answers that make a usual chart.)~",
     true},
    {"--force", 0, "", commandBit(Import), G::General, "replace OUT.PRN if it exists", R"~(Replace
.I OUT.PRN
if it exists.)~"},
    {"--force", 0, "", commandBit(Export), G::General, "replace OUT.csv if it exists", R"~(Replace
.I OUT.csv
if it exists.)~"},
    {"--force", 0, "", commandBit(Png), G::General, "replace OUT.png if it exists", R"~(Replace
.I OUT.png
if it exists.)~"},
    {"--force", 0, "", kIndicators, G::General, "replace an existing output file",
     "Replace the output file if it exists.", true},
    {"--replace", 0, "", commandBit(Append), G::General, "held days with other values take the new values",
     "Held days with other values take the new values."},
    {"--quiet", 'q', "", kWorking, G::General, "leave out the closing line and the notes",
     "Leave out the closing line and the notes.", true},
    {"--quiet", 'q', "", commandBit(Png), G::General, "leave out the closing line", "Leave out the closing line."},
    {"--help", 'h', "", kEvery, G::General, "show this help", "Show the command's help.", true},

    // Before any command.
    {"--help", 'h', "", commandBit(Program), G::General, "show this help; after a command, that command's help",
     "Show the help and exit; after a command, that command's help."},
    {"--version", 0, "", commandBit(Program), G::General, "show the version", "Show the release and exit."},
};

#undef kNb

// The order here is the order in which commandList names the commands. Program is absent, so it
// never appears in such a list. The size is written out: with a new command it has to grow too,
// and a size larger than the list would leave zero-valued entries at the end.
constexpr std::array<ToolCommand, 6> kCommands = {Import, Append, Export, Png, Series, Chart};

// Spellings must match in full; no shortened form is accepted, so --out does not find --output.
// The name comes without any "=value", which the parser has cut off before.
bool spelledBy(const OptionRow& r, std::string_view name) {
  // Most rows have no alias, and the test for an empty one keeps an empty name from matching them.
  // With --centre, the alias lets --center find the same row.
  if (name == r.name || (!r.alias.empty() && name == r.alias)) return true;
  // A short name of 0 means there is none. The length is tested before the characters are read,
  // and it also rules out joined forms: -q matches 'q', but -qh or -oFILE matches nothing.
  return r.shortName != 0 && name.size() == 2 && name[0] == '-' && name[1] == r.shortName;
}

}  // namespace

std::span<const ToolCommand> toolCommands() { return kCommands; }

// The names are string literals, so the returned view never outlives its text. There is no default
// label, which lets a compiler that checks switches over enums point at a command added without a
// name.
std::string_view commandName(ToolCommand c) {
  switch (c) {
    case Import: return "import";
    case Append: return "append";
    case Export: return "export";
    case Png: return "png";
    case Series: return "series";
    case Chart: return "chart";
    // Program is no command word; it leaves the switch and gets the tool's own name below.
    case Program: break;
  }
  return "quorvante-tool";
}

// Joins names as in a sentence: one gives "series", two "import and append", three "import, append
// and export". An empty set, or one with only the Program bit, gives an empty text.
std::string commandList(CommandSet commands) {
  std::vector<std::string_view> names;
  // Walking the commands and not the bits fixes the order of the names, whatever the bit values
  // are.
  for (ToolCommand c : kCommands)
    if ((commands & commandBit(c)) != 0) names.push_back(commandName(c));
  std::string s;
  // The first-name test has to come before the last-name test: a single name is both, and would
  // otherwise start with " and ".
  for (size_t i = 0; i < names.size(); ++i)
    s += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
  return s;
}

// The rows as they stand, so an option worded separately per command comes up more than once:
// --force has four rows.
std::span<const OptionRow> optionRows() { return kRows; }

// Finds the row that holds for this command: for png, --force passes over the import and export
// rows and returns png's own. The row's name is the long one even when the caller asked for -o or
// --center, and the parser's lookups by name rest on that.
const OptionRow* findOption(ToolCommand c, std::string_view name) {
  // The loop variable has to be a reference; the address of a copy would be dead once the function
  // returned.
  for (const OptionRow& r : kRows)
    if ((r.commands & commandBit(c)) != 0 && spelledBy(r, name)) return &r;
  // Null also covers a name that only other commands take; the parser then asks commandsTaking to
  // word its message.
  return nullptr;
}

// Joins the sets of all rows with this spelling, since one option may be spread over several:
// --from has four rows and yields import, append, export, series and chart. An unknown name gives
// 0. The Program bit can be in the result, as for --help, and unknownOption masks it out.
CommandSet commandsTaking(std::string_view name) {
  CommandSet s = 0;
  for (const OptionRow& r : kRows)
    if (spelledBy(r, name)) s |= r.commands;
  return s;
}

// Sorts by group without a sort: the table is walked once per group, and rows of one group keep
// their table order. A row has one group, so it is listed once at most.
std::vector<const OptionRow*> commandOptions(ToolCommand c) {
  std::vector<const OptionRow*> rows;
  // The loop counts from 0 to General, so General must stay the last group of the enum. A group
  // placed after it would drop out of the result without any error.
  for (int g = 0; g <= static_cast<int>(G::General); ++g)
    for (const OptionRow& r : kRows)
      if ((r.commands & commandBit(c)) != 0 && static_cast<int>(r.group) == g) rows.push_back(&r);
  return rows;
}

// Only the groups that concern the indicator and its chart have a phrase; the others give an empty
// view, which a caller can test with empty().
std::string_view groupPhrase(OptionGroup g) {
  switch (g) {
    case G::Answers: return "The indicator's answers";
    case G::BreadthLine: return "A named breadth line's options";
    case G::SetUp: return "The chart set-up";
    case G::Days: return "The days charted";
    // Listed by name and not left to a default, so that a new group calls for a decision here.
    case G::Output:
    case G::Reading:
    case G::General: break;
  }
  return {};
}

}  // namespace qv
