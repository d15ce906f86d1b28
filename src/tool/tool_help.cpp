// Help texts: what each command reads, writes and refuses.
#include "tool/tool_help.h"

namespace qv {

// Holds the help texts that the command line code prints unchanged. Each function returns a view
// of a string literal, so nothing is allocated and the view stays valid for the whole run. The
// texts are written by hand and nothing ties them to the code: a changed option, column or exit
// status has to be changed here as well.
std::string_view toolHelp() {
  // The text starts right after the opening parenthesis to avoid a blank first line, and the
  // closing one stands on its own line so that the output ends with a line break. A closing
  // parenthesis directly followed by a double quote inside the text would end the literal early.
  return R"(Usage: quorvante-tool COMMAND [OPTION]... IN OUT
Moves market history and saved charts between the workstation and other programs.

Commands:
  import IN.csv OUT.PRN   a CSV file of daily history to a data file
  export IN.PRN OUT.csv   a data file to a CSV file
  png IN.BAS OUT.png      a saved chart picture to a PNG image
  series N [IN.PRN]       indicator N as CSV, as the chart computes it
  chart N [IN.PRN] -o OUT indicator N's chart as a picture file or PNG

Options:
  -h, --help              show this help; after a command, that command's help
      --version           show the version

An existing OUT is replaced only with --force, and only once the whole new
file is written; on any error nothing is written.
Exit status: 0 done, 1 bad input or a failed write, 2 bad usage.
The indicators, their questions and lead-in days: docs/indicators.md
(and quorvante-tool series --list).
)";
}

// The option names must match the import row of commands(), which decides what is accepted. The
// promise that an error writes nothing rests on importCommand, which reads and converts the whole
// input before it touches the output.
std::string_view importHelp() {
  // CYYMMDD is (year - 1900) * 10000 + month * 100 + day, so 2001-01-03 gives 1010000 + 103 =
  // 1010103, above 860110. The six-digit range turns at 69: 690110 is a day of 1969, 680110 one of
  // 2068.
  return R"(Usage: quorvante-tool import [OPTION]... IN.csv OUT.PRN
Reads daily market history from a CSV file and writes it as a data file of
the workstation (six lines a day, one end mark).

The first line names the columns, in any order and of any letter case:
  date                YYYY-MM-DD (1986-01-10) or YYMMDD (860110)
  high, low, close    the index of the day
  advances            the day's advancing issues; also "advancing"
  declines            the day's declining issues; also "declining"
Other columns, such as "Open", "Volume" and "Adj Close", are ignored. Values
are numbers such as 1513.53 or -2.5E+03; each is kept with at most 7
significant digits. Rows must be oldest first, each date once.

Dates become the workstation's date numbers, YYMMDD (1986-01-10 is 860110).
Dates from 2000 on still fit (2001-01-03 is 10103) but no longer sort by
date: they are smaller than every date of the 1900s. --century writes
CYYMMDD instead, C being 0 for the 1900s and 1 for the 2000s (860110,
1010103), which stays within 7 significant digits. Six-digit dates read as
1969-2068; seven-digit ones as CYYMMDD.

Any error (a missing column, a value that is not a number, a short row, a
date out of order) is reported with its line and column, and nothing is
written.

Options:
      --no-breadth    allow the advances and declines columns to be missing;
                      a missing one is written as 0 on every day
      --century       write dates as CYYMMDD
      --sort          accept the rows in any order; they are written oldest first
      --force         replace OUT.PRN if it exists
  -h, --help          show this help
)";
}

// The header names given here are all among those importHelp lists, so a renamed column concerns
// both texts.
std::string_view exportHelp() {
  return R"(Usage: quorvante-tool export [OPTION]... IN.PRN OUT.csv
Writes the days of a data file to a CSV file with the header
  date,high,low,close,advances,declines
and one line a day, in the file's order. Every value is as the data file
holds it, dates included (YYMMDD or CYYMMDD numbers, such as 860110).

Options:
      --force         replace OUT.csv if it exists
  -h, --help          show this help
)";
}

std::string_view pngHelp() {
  // Only the input name is completed with an extension; OUT is used as typed. Messages about the
  // input give the completed name, so a fault with CHART1 is reported for CHART1.BAS.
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
  -h, --help          show this help
)";
}

}  // namespace qv
