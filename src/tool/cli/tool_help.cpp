// Help texts: what each command reads, writes and refuses.
#include "tool/cli/tool_help.h"

#include <string>

namespace qv {

std::string_view toolHelp() {
  return R"(Usage: quorvante-tool COMMAND [OPTION]... IN OUT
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
  -h, --help                show this help; after a command, that command's help
      --version             show the version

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
}

namespace {

// How import and append read CSV, and their shared options.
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

      --separator SEP     ',' (comma), ';' (semicolon) or tab when the first
                          line does not tell
      --decimal-comma     values such as 1.530,96 (decimal comma; "." or a
                          blank between thousands)
      --columns LIST      the file has no line of column names; LIST names its
                          columns in order, e.g. date,open,high,low,close,volume
                          (a name that is no field, or -, is a column ignored)
      --column FIELD=NAME the column NAME holds FIELD (date, high, low, close,
                          advances, declines), e.g. --column close=Price;
                          may be given for each field
      --date-format FORM  the file's dates in the strptime-like FORM: %Y year,
                          %m month, %d day, %b month name, %y two-digit year
                          (69-99 the 1900s); e.g. '%m/%d/%Y', '%d.%m.%Y',
                          '%b %d, %Y'. A date not read names a FORM that
                          reads the file's first date, where one does
      --breadth FILE      take advances and declines from the CSV file FILE
                          (columns date, advances, declines), joined by date;
                          days with prices but no breadth are an error (with
                          --no-breadth: 0, and a warning), breadth days without
                          prices are noted. --column advances=/declines= and
                          --decimal-comma apply to it too; its dates are
                          read in their own form
      --breadth-date-format FORM
                          the form of the --breadth file's dates, as
                          --date-format (without it they are told from the
                          file, else --date-format is tried)
      --no-breadth        allow the advances and declines columns to be
                          missing; a missing one is written as 0 on every day,
                          with a warning: the breadth indicators then read 0
      --sort              accept the rows in any order; they are written oldest
                          first (not with six-digit dates, whose century only
                          their order tells)
      --in-2000s          six-digit dates that never fall back are of the 2000s
      --strict            refuse implausible rows instead of warning
      --century           write dates as CYYMMDD (C 0 for the 1900s, 1 for the
                          2000s, so the numbers rise with the dates); without
                          it dates are YYMMDD, and from 2000 on no longer rise
                          (2000-01-03 is 103), unless they would read back in
                          another century
  -q, --quiet             leave out the closing line and the notes
)";

}  // namespace

std::string_view importHelp() {
  static const std::string text = std::string(R"(Usage: quorvante-tool import [OPTION]... IN.csv OUT.PRN
Reads daily market history from a CSV file and writes it as a new data file
of the workstation (six lines a day, one end mark). IN may also be a data
file: the days of the stretch --from/--to are then copied as they are, so an
earlier stretch of a long history becomes a file the workstation charts.
)") + std::string(kCsvHelp) + R"(      --from DATE         keep the days from DATE on (YYYY-MM-DD or YYYYMMDD);
                          rows before 1900 are left out too
      --to DATE           keep the days up to DATE (rows after 2099 too)
      --force             replace OUT.PRN if it exists
  -h, --help              show this help

Examples:
  quorvante-tool import --date-format '%m/%d/%Y' --column close=Price dl.csv DJ.PRN
  quorvante-tool import --to 1987-12-31 DJ.PRN CRASH.PRN
)";
  return text;
}

std::string_view appendHelp() {
  static const std::string text = std::string(R"(Usage: quorvante-tool append [OPTION]... DJ.PRN NEW.csv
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
)") + std::string(kCsvHelp) + R"(      --from DATE         take the new days from DATE on (YYYY-MM-DD or YYYYMMDD);
                          rows before 1900 are left out too
      --to DATE           take the new days up to DATE (rows after 2099 too)
      --replace           held days with other values take the new values
  -h, --help              show this help

Example:
  quorvante-tool append DJ.PRN december.csv
)";
  return text;
}

std::string_view exportHelp() {
  return R"(Usage: quorvante-tool export [OPTION]... IN.PRN OUT.csv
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
      --from DATE         only the days from DATE on (YYYY-MM-DD or YYYYMMDD)
      --to DATE           only the days up to DATE
      --in-2000s          six-digit dates that never fall back are of the 2000s
      --force             replace OUT.csv if it exists
  -q, --quiet             leave out the closing line and the notes
  -h, --help              show this help

Example:
  quorvante-tool export --from 1987-10-01 --to 1987-10-31 DJ.PRN - | less
)";
}

std::string_view pngHelp() {
  return R"(Usage: quorvante-tool png [OPTION]... IN.BAS OUT.png
Turns a picture file saved by the workstation (after a chart, answer Y to
SAVE?(Y/N) and give a name) into a two-colour PNG image, white on black.
A name without "." gets the extension BAS, as in the workstation, so the
name given when saving (CHART1) finds the file (CHART1.BAS).

The image is 640 x 400: each of the screen's 200 pixel rows twice, so the
chart keeps the proportions it had on the screen.

Options:
      --native        640 x 200, one image row per pixel row
      --force         replace OUT.png if it exists
  -q, --quiet         leave out the closing line
  -h, --help          show this help
)";
}

}  // namespace qv
