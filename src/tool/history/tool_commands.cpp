// The commands. Reading and writing go through the workstation's file
// services and its data-file and picture code, so a file the tool writes is
// one the workstation reads, byte for byte, and a fault it finds in a data
// file or picture carries the workstation's message.
#include "tool/history/tool_commands.h"

#include <cerrno>
#include <vector>

#include "chart/catalogue.h"
#include "chart/picture_file.h"
#include "core/data_file.h"
#include "core/day_table.h"
#include "platform/common/program_end.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_probe.h"
#include "tool/csv/csv_error.h"
#include "tool/history/day_append.h"
#include "tool/history/history_days.h"
#include "core/number_format.h"

namespace qv {

namespace {

constexpr size_t kWarningsShown = 20;

void sayEach(const std::function<void(const std::string&)>& say, const std::string& file,
             const std::vector<std::string>& lines, const char* more) {
  if (!say) return;
  for (size_t i = 0; i < lines.size() && i < kWarningsShown; ++i) say(file + ": " + lines[i]);
  if (lines.size() > kWarningsShown) say(file + ": ... and " + std::to_string(lines.size() - kWarningsShown) + " " + more);
}

void say(const std::function<void(const std::string&)>& to, const std::string& line) {
  if (to) to(line);
}

std::string daysText(size_t n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }

// " (1986-01-10 .. 1987-12-31)", or nothing when a date is not known.
std::string rangeText(const std::optional<CalendarDate>& first, const std::optional<CalendarDate>& last) {
  if (!first || !last) return {};
  return " (" + isoText(*first) + " .. " + isoText(*last) + ")";
}

HistoryDays historyOf(const std::string& name, std::string_view bytes, bool in2000s) {
  try {
    return readHistory(bytes, in2000s);
  } catch (const ProgramEnd& e) {
    failOn(inputName(name), e.message);
  }
}

// Both inputs cannot be standard input.
std::vector<std::string> inputsOf(const std::string& in, const std::string& breadth) {
  std::vector<std::string> inputs{in};
  if (!breadth.empty()) {
    if (breadth == in) throw ToolUsageError("the breadth file is the input itself");
    inputs.push_back(breadth);
  }
  return inputs;
}

// The breadth file's bytes, or none when there is no breadth file.
FileBytes breadthInput(const std::string& breadthName) {
  return breadthName.empty() ? FileBytes() : readInput(breadthName);
}

// The CSV days of `in` (and its breadth file), notes and warnings said.
CsvImport csvDays(const std::string& in, std::string_view bytes, const std::string& breadthName,
                  std::string_view breadthBytes, const CsvImportOptions& o, const ToolReport& report) {
  CsvImport imported;
  try {
    imported = breadthName.empty() ? importCsv(bytes, o) : importCsv(bytes, o, breadthBytes);
  } catch (const CsvError& e) {
    failOn(inputName(e.file() == 1 ? breadthName : in), e.what());
  }
  std::vector<std::string> notes[2], warnings[2];
  for (ImportMessage& m : imported.notes) notes[m.file].push_back(std::move(m.text));
  for (ImportMessage& m : imported.warnings) warnings[m.file].push_back(std::move(m.text));
  for (int f = 0; f < 2; ++f) {
    const std::string name = inputName(f == 0 ? in : breadthName);
    sayEach(report.note, name, notes[f], "more");
    sayEach(report.warning, name, warnings[f], "more implausible rows (--strict refuses them)");
  }
  return imported;
}

// ", 1 repeated row skipped (line 9)" for the closing line.
std::string repeatedText(const std::vector<int>& lines) {
  if (lines.empty()) return {};
  std::string s = ", " + std::to_string(lines.size()) + (lines.size() == 1 ? " repeated row" : " repeated rows") +
                  " skipped (" + (lines.size() == 1 ? "line " : "lines ");
  for (size_t i = 0; i < lines.size() && i < 8; ++i) s += (i > 0 ? ", " : "") + std::to_string(lines[i]);
  return s + (lines.size() > 8 ? ", ...)" : ")");
}

// The indicators that read breadth, for the warning about days written with none.
std::string breadthIndicators() {
  std::string s;
  for (const IndicatorEntry& e : indicatorCatalogue())
    if (e.inputs != IndicatorInputs::Prices) s += (s.empty() ? "" : ", ") + std::to_string(e.number);
  return s;
}

void warnOfZeroBreadth(const CsvImport& imported, const std::string& in, const ToolReport& report) {
  if (imported.zeroBreadth)
    say(report.warning, inputName(in) + ": no advances or declines column, so they are written as 0 on every day "
                        "(--no-breadth): the breadth indicators (" + breadthIndicators() + ") will read 0");
}

// Six-digit numbers that would read back in another century (a history of
// the 2000s that never falls back from the 1990s) would be a silent century
// in the new file: its dates are numbered CYYMMDD instead, as --century does.
void keepCenturyWhereNeeded(CsvImport& imported, const ImportRequest& r, const ToolReport& report) {
  if (r.csv.century) return;
  const std::optional<Misread> misread = firstMisreadYymmdd(imported.days, r.csv.in2000s);
  if (!misread) return;
  for (ImportedDay& d : imported.days) d.row.date = dateNumber(d.date, true);
  const CalendarDate& d = imported.days[misread->index].date;
  say(report.note, outputName(r.out) + ": the dates are written as CYYMMDD numbers (" + isoText(d) + " as " +
                       valueText(dateNumber(d, true)) + ", as --century writes them): as YYMMDD numbers they would not "
                       "read back as themselves (" + valueText(dateNumber(d, false)) + " reads as " +
                       (misread->readAs ? isoText(*misread->readAs) : std::string("no date")) + ")");
}

void refuseIfUnused(bool given, const std::string& in, const char* option, const char* why) {
  if (given) throw ToolUsageError(inputName(in) + " is a data file; " + option + " " + why);
}

}  // namespace

void importCommand(const ImportRequest& r, const ToolReport& report) {
  const std::vector<std::string> inputs = inputsOf(r.in, r.breadth);
  checkOutput(r.out, inputs, r.replace, OutputLinks::Refuse);
  const FileBytes bytes = readInput(r.in);
  const DayStretch& stretch = r.csv.stretch;
  FileBytes out;
  size_t days = 0;
  std::optional<CalendarDate> first, last;
  std::string repeated;
  if (looksLikeDataFile(bytes)) {
    // A data file's stretch: its days copied as they are.
    refuseIfUnused(!r.breadth.empty(), r.in, "--breadth", "is for CSV input");
    refuseIfUnused(r.csv.century, r.in, "--century", "is for CSV input: a data file's days are copied as they are");
    const HistoryDays h = historyOf(r.in, bytes, r.csv.in2000s);
    HistoryOutput slice;
    try {
      slice = sliceDataFile(h, stretch);
    } catch (const CsvError& e) {
      failOn(inputName(r.in), e.what());
    }
    sayEach(report.note, inputName(r.in), slice.notes, "more");
    sayEach(report.warning, inputName(r.in), slice.warnings, "more");
    out = std::move(slice.bytes);
    days = slice.days;
    first = slice.first;
    last = slice.last;
  } else {
    CsvImport imported = csvDays(r.in, bytes, r.breadth, breadthInput(r.breadth), r.csv, report);
    warnOfZeroBreadth(imported, r.in, report);
    keepCenturyWhereNeeded(imported, r, report);
    out = encodeImportedDays(imported.days);
    days = imported.days.size();
    repeated = repeatedText(imported.repeatedLines);
    first = imported.days.front().date;
    last = imported.days.back().date;
  }
  writeOutput(r.out, out, r.replace);
  if (days > static_cast<size_t>(kMaxDays))
    say(report.note, outputName(r.out) + ": the workstation charts the latest " + std::to_string(kMaxDays) +
                         " days; quorvante-tool import --from/--to cuts an earlier stretch");
  say(report.summary, outputName(r.out) + ": wrote " + daysText(days) + rangeText(first, last) + repeated);
}

void appendCommand(const AppendRequest& r, const ToolReport& report) {
  const std::vector<std::string> inputs = inputsOf(r.in, r.breadth);
  checkDataFileToRewrite(r.dataFile, inputs);
  // The new days are read first: a download still arriving on standard
  // input must not keep a workstation from writing meanwhile.
  const FileBytes newBytes = readInput(r.in);
  const FileBytes breadthBytes = breadthInput(r.breadth);
  // Held from the read of the data file to the new one in its place, so a
  // workstation writing meanwhile waits and then builds on our days, never
  // the other way round.
  const FileLock lock = lockDataFile(r.dataFile, r.lockWait);
  const FileBytes fileBytes = readInput(r.dataFile);
  if (!looksLikeDataFile(fileBytes))
    failOn(r.dataFile, "is not a data file (its first line is not one number); the data file comes first, as in "
                       "quorvante-tool append DJ.PRN new.csv");
  const HistoryDays file = historyOf(r.dataFile, fileBytes, r.csv.in2000s);

  std::vector<ImportedDay> days;
  std::string repeated;
  AppendOptions o;
  o.replace = r.replace;
  o.century = r.csv.century;
  if (looksLikeDataFile(newBytes)) {
    refuseIfUnused(!r.breadth.empty(), r.in, "--breadth", "is for CSV input");
    const HistoryDays more = historyOf(r.in, newBytes, r.csv.in2000s);
    if (more.placed.centuries == DatePlacement::Centuries::Unordered || more.placed.doubtfulTurn)
      failOn(inputName(r.in), "its dates cannot be placed: " + disorderText(more.placed, more.written, dayName, r.csv.in2000s));
    if (std::string note = placementNote(more.placed, more.written, dayName); !note.empty())
      say(report.note, inputName(r.in) + ": " + note);
    for (size_t i = 0; i < more.size(); ++i) {
      if (!more.placed.dates[i]) failOn(inputName(r.in), dayName(i) + " has no date of 1900-2099");
      if (i > 0 && !(*more.placed.dates[i - 1] < *more.placed.dates[i]))
        failOn(inputName(r.in), "the dates do not rise at " + dayName(i));
      if (r.csv.stretch.holds(*more.placed.dates[i]))
        days.push_back(ImportedDay{*more.placed.dates[i], more.file.days[i], static_cast<int>(i + 1), 0});
    }
    if (days.empty()) failOn(inputName(r.in), "no day " + r.csv.stretch.text());
    o.unit = "day";
  } else {
    CsvImport imported = csvDays(r.in, newBytes, r.breadth, breadthBytes, r.csv, report);
    warnOfZeroBreadth(imported, r.in, report);
    repeated = repeatedText(imported.repeatedLines);
    days = std::move(imported.days);
  }

  AppendOutcome outcome;
  try {
    outcome = appendDays(file, days, o);
  } catch (const AppendRefusal& e) {
    throw ToolFailure(r.dataFile + ": " + e.what(), e.details);
  }
  for (const std::string& n : outcome.notes) say(report.note, r.dataFile + ": " + n);
  // A link of the data file's name leads to the history kept elsewhere:
  // that file is rewritten, as the workstation rewrites it.
  if (!outcome.bytes.empty()) writeOutput(r.dataFile, outcome.bytes, true, OutputLock::HeldByCaller, Links::Follow);

  std::string s = r.dataFile + ": added " + (outcome.added == 0 ? "no days" : daysText(outcome.added)) +
                  rangeText(outcome.firstAdded, outcome.lastAdded);
  if (outcome.held > 0) s += ", " + std::to_string(outcome.held) + " already held";
  if (outcome.replaced > 0) s += ", " + std::to_string(outcome.replaced) + " replaced";
  say(report.summary, s + repeated);
}

std::string daysAndRange(size_t days, const std::optional<CalendarDate>& first, const std::optional<CalendarDate>& last) {
  return daysText(days) + rangeText(first, last);
}

void exportCommand(const ExportRequest& r, const ToolReport& report) {
  checkOutput(r.out, std::vector<std::string>{r.in}, r.replace);
  const FileBytes bytes = readInput(r.in);
  HistoryOutput csv;
  try {
    csv = exportDataFile(bytes, r.in2000s, r.stretch);
  } catch (const CsvError& e) {
    failOn(inputName(r.in), e.what());
  } catch (const ProgramEnd& e) {
    failOn(inputName(r.in), e.message);
  }
  sayEach(report.note, inputName(r.in), csv.notes, "more");
  sayEach(report.warning, inputName(r.in), csv.warnings, "more days without a date");
  writeOutput(r.out, csv.bytes, r.replace);
  say(report.summary, outputName(r.out) + ": wrote " + daysText(csv.days) + rangeText(csv.first, csv.last));
}

void pngCommand(const std::string& in, const std::string& out, PngScale scale, bool replace, const ToolReport& report) {
  const std::string name = in == kStandardStream ? in : pictureFileName(in);
  checkOutput(out, std::vector<std::string>{name}, replace);
  if (out == kStandardStream && standardOutputIsTerminal())
    failOn(outputName(out), "is a terminal; a PNG image goes to a file or a pipe");
  const bool named = name != kStandardStream;
  if (named) checkNamedInput(name);
  ScreenImage image;
  try {
    // Read no further than the header says, whatever the file (or the
    // stream on standard input) is.
    const std::optional<std::string> bytes = readPictureFile(named ? name : "/dev/stdin", named);
    if (!bytes) failOn(inputName(name), systemErrorText(ENOENT));
    decodePicture(*bytes, image);
  } catch (const ProgramEnd& e) {
    failOn(inputName(name), e.message);
  }
  writeOutput(out, encodeRasterPng(image, scale), replace);
  say(report.summary, outputName(out) + ": wrote a 640 x " + (scale == PngScale::Native ? "200" : "400") + " image");
}

}  // namespace qv
