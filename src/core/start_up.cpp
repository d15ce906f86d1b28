// Start-up: the title screen, the data file question, loading with its
// running day counter, and the days-back window.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/data_file.h"
#include "core/main_menu.h"
#include "core/running_count.h"
#include "platform/common/cp437.h"
#include "platform/files/file_services.h"
#include "platform/common/program_end.h"

namespace qv {

namespace {

constexpr const char* kDefaultDataFile = "DJ.PRN";
constexpr const char* kVersion = "870930";
constexpr const char* kTitle = "STOCK MARKET TECHNICAL ANALYSIS";
constexpr const char* kMakersNotice = "QUORVANTE MARKET WORKSTATION";

// Code page 437 double-line box characters.
constexpr char kHorizontal = '\xCD';              // 205
constexpr std::string_view kVertical = "\xBA";     // 186
constexpr std::string_view kTopLeft = "\xC9";      // 201
constexpr std::string_view kTopRight = "\xBB";     // 187
constexpr std::string_view kBottomRight = "\xBC";  // 188
constexpr std::string_view kBottomLeft = "\xC8";   // 200

std::string line(int count) { return std::string(static_cast<size_t>(count), kHorizontal); }

void printAt(Console& c, int row, int column, std::string_view text) {
  c.printAt(row, column);
  c.print(text);
}

void printLineAt(Console& c, int row, int column, std::string_view text) {
  printAt(c, row, column, text);
  c.lineEnd();
}

// The running day counter, rewritten in place after each day.
void drawDayCount(Console& c, int day) {
  printAt(c, 11, 32, "DATA NO:");
  c.printNumber(static_cast<float>(day));
  c.lineEnd();
}

}  // namespace

void showTitleScreen(Session& s) {
  Console& c = s.console;
  printAt(c, 1, 1, line(80));
  printLineAt(c, 2, 17, kTitle);
  printLineAt(c, 3, 17, kMakersNotice);
  printLineAt(c, 1, 1, kTopLeft);
  printLineAt(c, 1, 80, kTopRight);
  printLineAt(c, 4, 80, kBottomRight);
  printAt(c, 4, 1, kBottomLeft);
  c.print(line(78));
  for (int row : {2, 3}) {
    printLineAt(c, row, 1, kVertical);
    printLineAt(c, row, 80, kVertical);
  }
  printAt(c, 2, 67, "Ver.");
  c.print(kVersion);
  c.lineEnd();

  printAt(c, 9, 10, line(60));
  printLineAt(c, 9, 10, kTopLeft);
  printLineAt(c, 9, 70, kTopRight);
  printLineAt(c, 12, 70, kBottomRight);
  printAt(c, 12, 10, kBottomLeft);
  c.print(line(59));
  for (int row : {10, 11}) {
    printLineAt(c, row, 10, kVertical);
    printLineAt(c, row, 70, kVertical);
  }
}

void chooseDataFile(Session& s) {
  Console& c = s.console;
  std::string& name = s.days.dataFileName;
  name = kDefaultDataFile;  // a restart offers the default again, not the last file
  printLineAt(c, 10, 49, name);
  printLineAt(c, 22, 10, "PRESS <RETURN> TO ACCEPT DEFAULT OR TYPE IN A FILE NAME");
  c.printAt(10, 20);
  std::string answer = c.askText("DATA FILE NAME TO RETRIEVE:");
  name = answer.empty() ? std::string(kDefaultDataFile) : std::move(answer);
}

void loadShowingDayCount(Session& s, std::string&& fileBytes) { loadShowingDayCount(s, FileBytes(std::move(fileBytes))); }

void loadShowingDayCount(Session& s, FileBytes&& fileBytes) {
  RunningCount counter(s.console, drawDayCount);
  try {
    loadDataFile(s, std::move(fileBytes), [&counter](int day) { counter.count(day); });
  } catch (...) {
    counter.settle();  // a file that ends inside a day shows the days read before the message
    throw;
  }
  counter.settle();
}

void startUp(Session& s) {
  Console& c = s.console;
  c.clearScreen();
  showTitleScreen(s);
  chooseDataFile(s);

  printAt(c, 20, 20, "LOADING ");
  c.print(s.days.dataFileName);
  c.lineEnd();
  // The name is typed in code page 437; the file system's names are UTF-8.
  const std::string file = cp437ToUtf8(s.days.dataFileName);
  std::optional<FileBytes> bytes = readFileBytes(file, true);
  if (!bytes) failNotFound(file);
  const bool noData = bytes->empty() || bytes->view().front() == kEndOfDataMark;
  try {
    loadShowingDayCount(s, std::move(*bytes));
  } catch (ProgramEnd& e) {
    if (e.reason == EndReason::Error && e.file.empty()) {
      e.file = file;
      e.cause = noData ? "the file holds no data" : "the data end inside a day";
    }
    throw;
  }

  DayTable& t = s.days;
  if (t.fileDayCount > t.dayCount) {
    // The table holds the most recent days of a longer history.
    printAt(c, 21, 20, "the file holds");
    c.printNumber(static_cast<float>(t.fileDayCount));
    c.print("days; the last 500 are used.");
    c.lineEnd();
    // Over the file question's instruction, which has served its turn.
    printLineAt(c, 22, 1, "to chart earlier days: quorvante-tool import --to YYYY-MM-DD IN.PRN OUT.PRN");
  }
  printAt(c, 23, 1, "there are ");
  c.printNumber(static_cast<float>(t.dayCount));
  c.print(" days data.");
  c.lineEnd();
  applyDaysBackWindow(s, c.askNumber("How many days back to use?(<ENTER>== ALL):"));
  resetToTextAndShowMainMenu(s);
}

}  // namespace qv
