// Two real processes on one data file - two workstations, or a workstation
// and the companion command's import --force or append - in every order of
// loading, writing and ending: every day either reported as written is there
// afterwards, or the write was refused with the file named and the typed
// day kept beside it. Each program waits for the other's lock.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_file.h"
#include "core/number_format.h"
#include "e2e/workstation_process.h"
#include "platform/files/file_lock.h"
#include "support/day_files.h"
#include "support/pnm_tools.h"
#include "support/temp_dir.h"
#include "support/temporary_files.h"

namespace qv {
namespace {

using e2e::WorkstationProcess;
using test::readBytes;
using test::sameStoredFields;
using test::signalAtTemporary;
using test::TempDir;
using test::temporariesIn;
using test::writeBytes;

// What a program does at its write: add a day, change day 2, or (the
// companion command) replace the whole file.
enum class Write { AddDay, ChangeDay2 };

DayRow dayOf(float date, float v) { return storedDay(date, v, v, v, v, v); }

// The answers of the write: the menu choice and the day's values.
std::string answersFor(Write w, const DayRow& d) {
  std::string a;
  for (float v : {d.date, d.high, d.low, d.close, d.advances, d.declines}) a += valueText(v) + "\n";
  if (w == Write::AddDay) return "1\n" + a + "\n\n";  // O.K., no other day
  return "3\n2\n" + a.substr(a.find('\n') + 1);       // day 2; the date is not asked
}

// What the file must hold: days added go after the last day as it is at the
// write; a change is written only while day 2 is still as the writer last
// saw it (loaded, or written itself), otherwise refused.
struct Model {
  std::vector<DayRow> file;
  struct Seen {
    std::vector<DayRow> days;
    bool refused = false;
  };
  void load(Seen& p) const { p.days = file; }
  void write(Seen& p, Write w, const DayRow& d) {
    if (w == Write::AddDay) {
      file.push_back(d);
    } else if (file.size() > 1 && p.days.size() > 1 && sameStoredFields(file[1], p.days[1])) {
      file[1] = storedDay(file[1].date, d.high, d.low, d.close, d.advances, d.declines);  // the date stays
    } else {
      p.refused = true;
      return;
    }
    p.days = file;
  }
};

// One program's part: its process, its write and what it has seen.
struct Party {
  TempDir* dir;
  std::string name;
  Write write;
  DayRow day;
  Model::Seen seen;
  std::unique_ptr<WorkstationProcess> process;
  int status = -1;
};

std::vector<DayRow> daysIn(const std::string& file) { return readDataFileDays(file).days; }

std::vector<DayRow> initialDays() { return {dayOf(870105.0f, 1.0f), dayOf(870106.0f, 2.0f), dayOf(870107.0f, 3.0f)}; }
const float kDay2Date = 870106.0f;

// Carries out one step of a party: 'L' load, 'W' write, 'E' end.
void step(Party& p, char what, Model& model) {
  switch (what) {
    case 'L':
      p.process = std::make_unique<WorkstationProcess>(*p.dir, p.name);
      ASSERT_TRUE(p.process->answer("\n\n")) << p.name << " loads";  // DJ.PRN, all days
      model.load(p.seen);
      break;
    case 'W':
      ASSERT_TRUE(p.process->answer(answersFor(p.write, p.day))) << p.name << " writes";
      model.write(p.seen, p.write, p.day);
      break;
    case 'E':
      p.process->type("6\n");
      p.status = p.process->finish();
      break;
  }
}

// The outcome of a run against the model: the file's days, each party's
// status, the refused party's day kept and its message, nothing left over.
void expectOutcome(const TempDir& dir, const Model& model, const std::vector<Party*>& parties) {
  const std::vector<DayRow> got = daysIn(readBytes(dir.file("DJ.PRN")));
  ASSERT_EQ(got.size(), model.file.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(sameStoredFields(got[i], model.file[i])) << "day " << i + 1;
  for (const Party* p : parties) {
    EXPECT_EQ(p->status, p->seen.refused ? 1 : 0) << p->name << ": " << p->process->errors();
    if (!p->seen.refused) {
      EXPECT_EQ(p->process->errors(), "") << p->name;
      continue;
    }
    EXPECT_NE(p->process->transcript().find("\nDevice I/O Error\n"), std::string::npos) << p->name;
    EXPECT_EQ(p->process->errors(),
              "quorvante: DJ.PRN: changed by another program since it was loaded: day 2 of the file is no longer "
              "as it was; the day typed is kept in DJ.PRN.unsaved (Device I/O Error)\n");
    const std::vector<DayRow> kept = daysIn(readBytes(dir.file("DJ.PRN.unsaved")));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(sameStoredFields(kept[0], p->day));
  }
  for (const std::string& name : temporariesIn(dir.path()))
    ADD_FAILURE() << "a temporary was left: " << dir.path() / name;
}

// Every order of two parties' load, write and end (20 of them).
std::vector<std::string> interleavings() {
  std::vector<std::string> out;
  std::function<void(std::string, int, int)> grow = [&](std::string s, int a, int b) {
    if (a == 3 && b == 3) {
      out.push_back(s);
      return;
    }
    if (a < 3) grow(s + "a", a + 1, b);
    if (b < 3) grow(s + "b", a, b + 1);
  };
  grow("", 0, 0);
  return out;
}

void runTwoWorkstations(Write aWrites, Write bWrites) {
  for (const std::string& order : interleavings()) {
    SCOPED_TRACE("order " + order);
    TempDir dir;
    Model model{initialDays()};
    writeBytes(dir.file("DJ.PRN"), encodeDataFile(model.file));
    Party a{&dir, "A", aWrites, dayOf(aWrites == Write::AddDay ? 870201.0f : kDay2Date, 11.0f), {}, {}};
    Party b{&dir, "B", bWrites, dayOf(bWrites == Write::AddDay ? 870202.0f : kDay2Date, 22.0f), {}, {}};
    int stepsA = 0, stepsB = 0;
    for (char who : order) {
      Party& p = who == 'a' ? a : b;
      step(p, "LWE"[who == 'a' ? stepsA++ : stepsB++], model);
      if (::testing::Test::HasFatalFailure()) return;
    }
    expectOutcome(dir, model, {&a, &b});
  }
}

TEST(TwoWorkstations, BothAddADayInEveryOrder) { runTwoWorkstations(Write::AddDay, Write::AddDay); }

TEST(TwoWorkstations, OneChangesADayTheOtherAddsOneInEveryOrder) {
  runTwoWorkstations(Write::ChangeDay2, Write::AddDay);
}

TEST(TwoWorkstations, BothChangeTheSameDayInEveryOrder) { runTwoWorkstations(Write::ChangeDay2, Write::ChangeDay2); }

// The days of a CSV file of `days`, with the header.
std::string csvOf(const std::vector<DayRow>& days) {
  std::string csv = "date,high,low,close,advances,declines\n";
  for (const DayRow& d : days)
    csv += valueText(d.date) + "," + valueText(d.high) + "," + valueText(d.low) + "," + valueText(d.close) + "," +
           valueText(d.advances) + "," + valueText(d.declines) + "\n";
  return csv;
}

// import --force at every point of a workstation's load, write and end. The
// history it brings has a day 2 of its own, or the same day 2 as before.
TEST(WorkstationAndImport, EveryOrderOfImportAgainstLoadWriteAndEnd) {
  for (const bool sameDay2 : {false, true}) {
    std::vector<DayRow> imported = {dayOf(861231.0f, 5.0f), sameDay2 ? initialDays()[1] : dayOf(870102.0f, 6.0f),
                                    dayOf(870110.0f, 7.0f), dayOf(870111.0f, 8.0f)};
    const std::string csv = csvOf(imported);
    for (const Write w : {Write::AddDay, Write::ChangeDay2}) {
      for (int at = 0; at <= 3; ++at) {  // the import before step `at` of L, W, E
        SCOPED_TRACE(std::string(w == Write::AddDay ? "add" : "change") + ", import before step " +
                     std::to_string(at) + (sameDay2 ? ", same day 2" : ""));
        TempDir dir;
        Model model{initialDays()};
        writeBytes(dir.file("DJ.PRN"), encodeDataFile(model.file));
        writeBytes(dir.file("in.csv"), csv);
        Party a{&dir, "A", w, dayOf(w == Write::AddDay ? 870201.0f : kDay2Date, 11.0f), {}, {}};
        for (int s = 0; s <= 3; ++s) {
          if (s == at) {
            int status = 0;
            test::runCommand("cd " + dir.path().string() + " && " + e2e::kCompanion +
                                 " import --force in.csv DJ.PRN 2> tool.err",
                             status);
            ASSERT_EQ(WEXITSTATUS(status), 0) << readBytes(dir.file("tool.err"));
            model.file = imported;
          }
          if (s < 3) step(a, "LWE"[s], model);
          if (::testing::Test::HasFatalFailure()) return;
        }
        expectOutcome(dir, model, {&a});
      }
    }
  }
}

// What append makes of the file: it refuses (and the file stays as it is) a
// held day with other values or a new day older than the file's last one;
// otherwise the new days go after the last day.
bool appendTo(std::vector<DayRow>& file, const std::vector<DayRow>& csv) {
  std::vector<DayRow> added;
  for (const DayRow& d : csv) {
    const auto held = std::find_if(file.begin(), file.end(), [&](const DayRow& f) { return f.date == d.date; });
    if (held != file.end()) {
      if (!sameStoredFields(*held, d)) return false;
    } else if (d.date < file.back().date) {
      return false;
    } else {
      added.push_back(d);
    }
  }
  file.insert(file.end(), added.begin(), added.end());
  return true;
}

// append at every point of a workstation's load, write and end. The
// download holds days 2 and 3 as the file has them and two new days; the
// workstation adds a day before or after those, or changes day 2.
TEST(WorkstationAndAppend, EveryOrderOfAppendAgainstLoadWriteAndEnd) {
  const std::vector<DayRow> download = {initialDays()[1], initialDays()[2], dayOf(870110.0f, 4.0f),
                                        dayOf(870111.0f, 5.0f)};
  struct Case {
    Write write;
    float date;  // of the day added or changed
  };
  for (const Case c : {Case{Write::AddDay, 870201.0f}, Case{Write::AddDay, 870108.0f}, Case{Write::ChangeDay2, kDay2Date}}) {
    for (int at = 0; at <= 3; ++at) {  // the append before step `at` of L, W, E
      SCOPED_TRACE((c.write == Write::AddDay ? "add " + valueText(c.date) : std::string("change")) +
                   ", append before step " + std::to_string(at));
      TempDir dir;
      Model model{initialDays()};
      writeBytes(dir.file("DJ.PRN"), encodeDataFile(model.file));
      writeBytes(dir.file("new.csv"), csvOf(download));
      Party a{&dir, "A", c.write, dayOf(c.date, 11.0f), {}, {}};
      for (int s = 0; s <= 3; ++s) {
        if (s == at) {
          int status = 0;
          test::runCommand("cd " + dir.path().string() + " && " + e2e::kCompanion +
                               " append DJ.PRN new.csv 2> tool.err",
                           status);
          const std::string err = readBytes(dir.file("tool.err"));
          if (appendTo(model.file, download)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << err;
            EXPECT_EQ(err, "quorvante-tool append: DJ.PRN: added 2 days (1987-01-10 .. 1987-01-11), 2 already held\n");
          } else {
            EXPECT_EQ(WEXITSTATUS(status), 1) << err;
            EXPECT_NE(err.find("quorvante-tool append: DJ.PRN: "), std::string::npos) << err;
            EXPECT_NE(err.find("; nothing written\n"), std::string::npos) << err;
          }
        }
        if (s < 3) step(a, "LWE"[s], model);
        if (::testing::Test::HasFatalFailure()) return;
      }
      expectOutcome(dir, model, {&a});
    }
  }
}

// A history of 20,160 days (1900 to 1959, 28 days a month), long enough
// that a write of it lasts a while.
std::vector<DayRow> longHistory() {
  std::vector<DayRow> days;
  for (int y = 0; y < 60; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 28; ++d)
        days.push_back(dayOf(static_cast<float>(y * 10000 + m * 100 + d), static_cast<float>(1000 + days.size() % 500)));
  return days;
}

// The workstation is stopped in the middle of its write (its temporary file
// made, not yet in place), so it holds the lock: an append started then
// waits, and once the workstation goes on, adds its days after the
// workstation's.
TEST(WorkstationAndAppend, AnAppendWaitsForTheWorkstationsWriteAndBuildsOnIt) {
  using namespace std::chrono_literals;
  const std::vector<DayRow> history = longHistory();
  const DayRow typed = dayOf(600104.0f, 11.0f);
  const std::vector<DayRow> download = {dayOf(600105.0f, 12.0f), dayOf(600106.0f, 13.0f)};
  for (int attempt = 1; attempt <= 5; ++attempt) {
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), encodeDataFile(history));
    writeBytes(dir.file("new.csv"), "date,high,low,close,advances,declines\n1960-01-05,12,12,12,12,12\n"
                                    "1960-01-06,13,13,13,13,13\n");
    WorkstationProcess a(dir, "A");
    ASSERT_TRUE(a.answer("\n\n"));
    // Stop the workstation as soon as its temporary file appears.
    const auto write = [&] {
      a.type(answersFor(Write::AddDay, typed));
      return a.pid();
    };
    const std::string temporary = signalAtTemporary(dir.path(), write, SIGSTOP);
    ASSERT_FALSE(temporary.empty()) << "the workstation made no temporary file";
    const std::string before = readBytes(dir.file("DJ.PRN"));
    if (!std::filesystem::exists(dir.file(temporary))) {
      // Stopped only after its new file was in place: try again.
      ::kill(a.pid(), SIGCONT);
      continue;
    }
    const pid_t tool = e2e::startIn(dir, {e2e::kCompanion, "append", "DJ.PRN", "new.csv"}, -1, dir.file("tool.out"),
                                    dir.file("tool.err"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(::waitpid(tool, nullptr, WNOHANG), 0) << "the append did not wait: " << readBytes(dir.file("tool.err"));
    EXPECT_EQ(readBytes(dir.file("DJ.PRN")), before) << "written under the workstation's lock";
    ::kill(a.pid(), SIGCONT);
    int status = 0;
    ::waitpid(tool, &status, 0);
    EXPECT_EQ(e2e::shellStatus(status), 0);
    EXPECT_EQ(readBytes(dir.file("tool.err")),
              "quorvante-tool append: DJ.PRN: added 2 days (1960-01-05 .. 1960-01-06)\n");
    ASSERT_TRUE(a.waitUntilAsking());
    a.type("6\n");
    EXPECT_EQ(a.finish(), 0);
    EXPECT_EQ(a.errors(), "");
    std::vector<DayRow> expected = history;
    expected.push_back(typed);
    expected.insert(expected.end(), download.begin(), download.end());
    const std::vector<DayRow> got = daysIn(readBytes(dir.file("DJ.PRN")));
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = history.size() - 1; i < got.size(); ++i)
      EXPECT_TRUE(sameStoredFields(got[i], expected[i])) << "day " << i + 1;
    return;
  }
  GTEST_SKIP() << "the workstation's write was never caught before its new file was in place";
}

// An append still reading its download (standard input from a pipe) holds
// no lock: the workstation writes meanwhile, at once, and the append then
// builds on the workstation's day.
TEST(WorkstationAndAppend, AnAppendWaitingForItsDownloadLetsTheWorkstationWrite) {
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), encodeDataFile(initialDays()));
  WorkstationProcess a(dir, "A");
  ASSERT_TRUE(a.answer("\n\n"));
  int download[2];
  ASSERT_EQ(::pipe2(download, O_CLOEXEC), 0);
  const pid_t tool = e2e::startIn(dir, {e2e::kCompanion, "append", "DJ.PRN", "-"}, download[0], dir.file("tool.out"),
                                  dir.file("tool.err"));
  ::close(download[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the append is waiting for its input
  const DayRow typed = dayOf(870108.0f, 11.0f);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(a.answer(answersFor(Write::AddDay, typed)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kFileLockWait / 2) << "the workstation waited for the append";
  EXPECT_EQ(a.errors(), "");
  EXPECT_EQ(daysIn(readBytes(dir.file("DJ.PRN"))).size(), 4u);

  const std::string csv = csvOf({typed, dayOf(870109.0f, 12.0f)});
  ASSERT_EQ(::write(download[1], csv.data(), csv.size()), static_cast<ssize_t>(csv.size()));
  ::close(download[1]);
  int status = 0;
  ::waitpid(tool, &status, 0);
  EXPECT_EQ(e2e::shellStatus(status), 0);
  EXPECT_EQ(readBytes(dir.file("tool.err")),
            "quorvante-tool append: DJ.PRN: added 1 day (1987-01-09 .. 1987-01-09), 1 already held\n");
  const std::vector<DayRow> got = daysIn(readBytes(dir.file("DJ.PRN")));
  ASSERT_EQ(got.size(), 5u);
  EXPECT_TRUE(sameStoredFields(got[3], typed));
  EXPECT_EQ(got[4].date, 870109.0f);
  a.type("6\n");
  EXPECT_EQ(a.finish(), 0);
}

// While another program holds the data file's lock, neither the workstation
// nor import --force writes; both do once it is given back.
TEST(SharedDataFileLock, TheWorkstationAndTheCompanionCommandWaitForIt) {
  using namespace std::chrono_literals;
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), encodeDataFile(initialDays()));
  WorkstationProcess a(dir, "A");
  ASSERT_TRUE(a.answer("\n\n"));
  const std::string before = readBytes(dir.file("DJ.PRN"));
  {
    const FileLock held(dir.file("DJ.PRN"));
    ASSERT_TRUE(held.held());
    a.type(answersFor(Write::AddDay, dayOf(870201.0f, 11.0f)));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(readBytes(dir.file("DJ.PRN")), before) << "written under another's lock";
  }
  ASSERT_TRUE(a.waitUntilAsking());
  EXPECT_EQ(daysIn(readBytes(dir.file("DJ.PRN"))).size(), 4u);

  writeBytes(dir.file("in.csv"), "date,high,low,close,advances,declines\n900101,5,5,5,5,5\n");
  pid_t tool = -1;
  {
    const FileLock held(dir.file("DJ.PRN"));
    tool = e2e::startIn(dir, {e2e::kCompanion, "import", "--force", "in.csv", "DJ.PRN"}, -1, dir.file("tool.out"),
                        dir.file("tool.err"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(::waitpid(tool, nullptr, WNOHANG), 0) << "the import did not wait";
    EXPECT_EQ(daysIn(readBytes(dir.file("DJ.PRN"))).size(), 4u);
  }
  int status = 0;
  ::waitpid(tool, &status, 0);
  EXPECT_EQ(e2e::shellStatus(status), 0) << readBytes(dir.file("tool.err"));
  EXPECT_EQ(daysIn(readBytes(dir.file("DJ.PRN"))).size(), 1u);
  a.type("6\n");
  EXPECT_EQ(a.finish(), 0);
}

}  // namespace
}  // namespace qv
