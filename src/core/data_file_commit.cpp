// Writing a change to a data file that another program may have written
// since it was loaded: the lock, the check, the merge or the refusal, and
// the file that keeps the typed days when they cannot be written.
#include "core/data_file_commit.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/data_file.h"
#include "core/day_ends.h"
#include "core/number_format.h"
#include "platform/common/cp437.h"
#include "platform/common/program_end.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_services.h"
#include "platform/files/temporary_file.h"

namespace qv {

namespace {

constexpr int kUnsavedFileAttempts = 100;

// The data file as it is now (its bytes), as a history. A file that no
// longer reads whole ends the program.
FileHistory historyOf(const std::string& name, FileBytes&& bytes) {
  DayEnds found;
  try {
    found = findDayEnds(bytes, {});
  } catch (const ProgramEnd& e) {
    failWith(e.message, name, "changed by another program since it was loaded: the data end inside a day");
  }
  FileHistory h;
  h.dayEnds = std::move(found.ends);
  h.firstListedDay = found.firstListed;
  h.endsInsideField = found.endsInsideField;
  // As loading keeps it: up to the last day's end.
  bytes.keep(h.dayEnd(h.fileDays() - 1));
  h.dataBytes = std::move(bytes);
  return h;
}

// The bytes a data file holds: text of numbers and their separators, and
// the NULs readers step over.
bool isDataFileText(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\t' || c == '\0';
}

// A write builds only on a data file. Its data must be text: a picture, or
// anything else of another kind, is not, though the reader takes any bytes
// as fields (so a picture loaded as a data file, or saved in its place
// since, is never turned into one). `changed`: by another program since it
// was loaded.
void refuseWhatIsNoDataFile(const std::string& name, std::string_view data, bool changed) {
  const auto bad = std::find_if_not(data.begin(), data.end(), [](char c) { return isDataFileText(static_cast<unsigned char>(c)); });
  if (bad == data.end()) return;
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(*bad);
  failWith("Bad file mode", name,
           std::string(changed ? "changed by another program since it was loaded into a file that is no data file"
                               : "not a data file") +
               " (byte " + std::to_string(bad - data.begin() + 1) + " is 0x" + kHex[byte >> 4] + kHex[byte & 15] +
               ", no text)");
}

// A file another program changed must not stop inside a number without the
// end-of-data mark that every writer of data files puts last: it was cut short.
void refuseACutFile(const std::string& name, std::string_view file) {
  if (file.empty() || file.find(kEndOfDataMark) != std::string_view::npos) return;
  const char last = file.back();
  if (last == ' ' || last == ',' || last == '\r' || last == '\n' || last == '\0') return;
  failWith("Input past end", name,
           "changed by another program since it was loaded: it stops inside a number, without the end-of-data "
           "mark (cut short)");
}

std::string_view dayText(const FileHistory& h, size_t day) {
  return std::string_view(h.dataBytes).substr(h.dayStart(day), h.dayEnd(day) - h.dayStart(day));
}

// After a write on a file that another program had changed: the table holds
// the file's days from the same first day as before (fewer if the file now
// has fewer), always the days just added, at most 500; row 0 the day before.
void reloadTable(Session& s, size_t addedDays) {
  const FileHistory& h = s.history;
  const size_t total = h.fileDays();
  size_t first = std::min(h.firstTableDay, total - addedDays);
  if (total - first > static_cast<size_t>(kMaxDays)) first = total - static_cast<size_t>(kMaxDays);
  readTableDays(s, h.dataBytes, first);
}

std::string daysAsText(const std::vector<DayRow>& days) {
  std::string text;
  for (const DayRow& d : days) {
    if (!text.empty()) text += ", ";
    std::string fields;
    for (float v : {d.date, d.high, d.low, d.close, d.advances, d.declines})
      fields += (fields.empty() ? "" : " ") + valueText(v);
    text += fields;
  }
  return text;
}

std::string directoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
}

// What keeps the typed days when the write fails, made before the write
// starts: their bytes in the data file's format, the names to try, the
// temporary to write them through and the texts that say where they went.
// Keeping them then allocates nothing, so it works when memory has run out.
class TypedDaysRescue {
 public:
  TypedDaysRescue(const std::string& name, const std::vector<DayRow>& days) : name_(name) {
    if (days.empty()) return;
    bytes_ = encodeDataFile(days);
    for (int attempt = 1; attempt <= kUnsavedFileAttempts; ++attempt) names_.push_back(unsavedDaysFileName(name, attempt));
    scratch_ = temporaryFileTemplate(directoryOf(name));
    what_ = days.size() == 1 ? "the day typed is" : "the " + std::to_string(days.size()) + " days typed are";
    notKept_ = what_ + " not kept in any file: " + daysAsText(days);
    size_t longest = 0;
    for (const std::string& n : names_) longest = std::max(longest, n.size());
    outOfMemory_ = ProgramEnd{EndReason::Error, "Out of memory", name, {}};
    outOfMemory_.cause.reserve(kOutOfMemory.size() + std::max(what_.size() + kKeptIn.size() + longest, notKept_.size()));
  }

  // After a failure that ended as `e`: the days are kept, and where is
  // added to the end's cause.
  void keepFor(ProgramEnd& e) {
    if (bytes_.empty()) return;
    const int kept = keep();
    const std::string note = kept >= 0 ? what_ + std::string(kKeptIn) + names_[static_cast<size_t>(kept)] : notKept_;
    e.cause = e.cause.empty() ? note : e.cause + "; " + note;
  }

  // After running out of memory: the days are kept and the end to throw
  // made, all without allocating. Where no file could be made, the values
  // go to standard error at once.
  ProgramEnd&& keepForOutOfMemory() {
    std::string& cause = outOfMemory_.cause;
    cause.assign(kOutOfMemory);
    const int kept = bytes_.empty() ? -1 : keep();
    if (kept >= 0) {
      cause.append(what_).append(kKeptIn).append(names_[static_cast<size_t>(kept)]);
    } else if (!bytes_.empty()) {
      cause.append(notKept_);
      const std::string_view line[] = {"quorvante: ", name_, ": ", cause, " (", outOfMemory_.message, ")\n"};
      writeToStandardErrorWithoutAllocating(line);
      outOfMemory_.reported = true;
    } else {
      cause.resize(kOutOfMemory.size() - 2);  // without the "; "
    }
    return std::move(outOfMemory_);
  }

 private:
  static constexpr std::string_view kOutOfMemory = "out of memory while writing it; ";
  static constexpr std::string_view kKeptIn = " kept in ";

  // The index of the name the days were kept under, or -1.
  int keep() {
    for (size_t i = 0; i < names_.size(); ++i) {
      const int err = createFileWithoutAllocating(scratch_.data(), names_[i].c_str(), bytes_);
      if (err == 0) return static_cast<int>(i);
      if (err != EEXIST) break;
    }
    return -1;
  }

  const std::string& name_;
  std::string bytes_;
  std::vector<std::string> names_;
  std::string scratch_;
  std::string what_;
  std::string notKept_;
  ProgramEnd outOfMemory_;
};

}  // namespace

std::string unsavedDaysFileName(const std::string& dataFile, int attempt) {
  return dataFile + ".unsaved" + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
}

bool isUnsavedDaysFileName(std::string_view name, std::string_view dataFile) {
  constexpr std::string_view kSuffix = ".unsaved";
  if (name.size() < dataFile.size() + kSuffix.size() || !name.starts_with(dataFile)) return false;
  name.remove_prefix(dataFile.size());
  if (!name.starts_with(kSuffix)) return false;
  name.remove_prefix(kSuffix.size());
  if (name.empty()) return true;
  if (name.size() < 2 || name[0] != '-' || name[1] == '0') return false;
  return name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

void writeDataFileChange(Session& s, const DataFileChange& change) {
  const std::string name = cp437ToUtf8(s.days.dataFileName);  // typed in code page 437
  TypedDaysRescue rescue(name, change.typedDays);
  const bool adding = change.changedDay == DataFileChange::kNoDay;
  try {
    std::optional<FileHistory> changed;  // the file's history, when another program changed it
    FileHistory next;
    {
      // Held from reading the file to the new one being in place, so no
      // other writer builds on the file this one is replacing. While it is
      // waited for, "SAVING DATA:" is on the screen.
      const FileLock lock(name, kFileLockWait, [&s] { s.console.screen().present(); });
      std::optional<InputFile> in = InputFile::open(name, true);
      if (!in) failWith("File not found", name, "removed or renamed since it was loaded");
      // Compared as it is read: the file is held in memory only when it changed.
      if (!in->holdsUpTo(s.history.dataBytes, kEndOfDataMark)) {
        in->rewind();
        FileBytes now = in->readRestAsBytes();
        refuseWhatIsNoDataFile(name, now.view().substr(0, now.view().find(kEndOfDataMark)), true);
        refuseACutFile(name, now);
        changed = historyOf(name, std::move(now));
        changed->firstTableDay = s.history.firstTableDay;
        // A day is replaced where it stands only while it is still the day loaded.
        const size_t day = change.changedDay;
        if (!adding && (day >= changed->fileDays() || dayText(*changed, day) != dayText(s.history, day)))
          failWith("Device I/O Error", name,
                   "changed by another program since it was loaded: day " + std::to_string(day + 1) +
                       " of the file is no longer as it was");
      }
      in.reset();
      if (!changed) refuseWhatIsNoDataFile(name, s.history.dataBytes, false);
      const FileHistory& base = changed ? *changed : s.history;
      const std::string_view mark(&kEndOfDataMark, 1);
      if (adding) {
        // The file as it is and the new days' lines, written one after the
        // other: the new file is never put together in memory beside the old.
        const std::string lines = linesAppendedTo(base.dataBytes, base.endsInsideField, change.typedDays);
        const std::string_view pieces[] = {base.dataBytes.view(), lines, mark};
        writeFileAtomically(name, pieces);
      } else {
        next = change.apply(base, !changed);
        const std::string_view pieces[] = {next.dataBytes.view(), mark};
        writeFileAtomically(name, pieces);
      }
    }
    // Only once the file is written does the session take it as the file's
    // history (the old one goes first); added days grow it where it is.
    if (adding) {
      if (changed) s.history = std::move(*changed);
      s.history.appendDays(change.typedDays);
    } else {
      s.history = std::move(next);
    }
    s.days.fileDayCount = static_cast<int>(s.history.fileDays());
    if (changed) reloadTable(s, change.addedDays());
  } catch (ProgramEnd& e) {
    if (e.reason == EndReason::Error || e.reason == EndReason::Signal) rescue.keepFor(e);
    throw;
  } catch (const std::bad_alloc&) {
    throw rescue.keepForOutOfMemory();
  }
}

}  // namespace qv
