// The append rules. Held days are compared by the text each value would
// have in the file (seven significant digits), so a CSV exported from the
// file and appended again holds nothing new. The file's own bytes are kept
// in a FileHistory, which appends and replaces days without touching any
// other day's bytes, as the workstation's writes do.
#include "tool/history/day_append.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/file_history.h"
#include "core/number_format.h"

namespace qv {

namespace {

constexpr std::array<const char*, 5> kValueNames = {"high", "low", "close", "advances", "declines"};

std::array<float, 5> valuesOf(const DayRow& r) { return {r.high, r.low, r.close, r.advances, r.declines}; }

// "close 1945.2, advances 800" for the fields that differ.
std::string differing(const DayRow& a, const DayRow& b, bool first) {
  const auto va = valuesOf(a), vb = valuesOf(b);
  std::string s;
  for (size_t i = 0; i < va.size(); ++i) {
    if (valueText(va[i]) == valueText(vb[i])) continue;
    if (!s.empty()) s += ", ";
    s += std::string(kValueNames[i]) + " " + valueText(first ? va[i] : vb[i]);
  }
  return s;
}

bool sameValues(const DayRow& a, const DayRow& b) {
  const auto va = valuesOf(a), vb = valuesOf(b);
  // Equal floats have one text; only others need theirs compared.
  for (size_t i = 0; i < va.size(); ++i)
    if (va[i] != vb[i] && valueText(va[i]) != valueText(vb[i])) return false;
  return true;
}

std::string placed(const std::string& unit, int n) { return n > 0 ? " (" + unit + " " + std::to_string(n) + ")" : ""; }

constexpr size_t kListed = 20;

void listUpTo(std::vector<std::string>& out, std::string line, size_t& count) {
  if (count++ < kListed) out.push_back(std::move(line));
}

}  // namespace

AppendOutcome appendDays(const HistoryDays& file, const std::vector<ImportedDay>& days, const AppendOptions& o) {
  const DatePlacement& p = file.placed;
  // The file's dates must be known and rise, or "after the last day" means nothing.
  constexpr const char* kMend = ": append needs them in order (menu 3 of the workstation changes a day)";
  if (p.centuries == DatePlacement::Centuries::Unordered || p.doubtfulTurn)
    throw AppendRefusal({}, "the file's dates cannot be placed: " +
                                disorderText(p, file.written, dayName, p.assumedCentury == 2000) + kMend);
  for (size_t i = 0; i < file.size(); ++i) {
    if (!p.dates[i])
      throw AppendRefusal({}, dayName(i) + " of the file has the date number " + valueText(file.file.days[i].date) +
                                  ", which is no date of 1900-2099: append cannot tell which days are new "
                                  "(menu 3 of the workstation changes a day)");
    if (i > 0 && !(*p.dates[i - 1] < *p.dates[i]))
      throw AppendRefusal({}, "the file's dates do not rise at " + dayName(i) + " (" + isoText(*p.dates[i - 1]) +
                                  ", then " + isoText(*p.dates[i]) + ")" + kMend);
  }
  const CalendarDate last = *p.dates.back();
  // The file's dates rise (as checked above), so a held day is found by halving.
  const auto heldDay = [&p](const CalendarDate& d) -> std::optional<size_t> {
    const auto it = std::lower_bound(p.dates.begin(), p.dates.end(), d,
                                     [](const std::optional<CalendarDate>& a, const CalendarDate& b) { return *a < b; });
    if (it == p.dates.end() || **it != d) return std::nullopt;
    return static_cast<size_t>(it - p.dates.begin());
  };

  // A file that numbers days of the 2000s YYMMDD places them by its order;
  // a CYYMMDD date among them would make them the 1900s.
  if (o.century && !file.centuryForm && last.year >= 2000)
    throw AppendRefusal({}, "the file numbers its dates of the 2000s as YYMMDD (" + valueText(file.file.days.back().date) +
                                " is " + isoText(last) + "); --century would mix in CYYMMDD numbers, which make them "
                                "read as the 1900s: append without --century");
  const bool century = o.century || file.centuryForm;
  AppendOutcome out;
  std::vector<DayRow> added;
  std::vector<const ImportedDay*> addedFrom;
  added.reserve(days.size());
  // Replaced days wait to be rewritten a run of neighbours at a time: each
  // rewrite puts the whole file's bytes together again.
  std::vector<size_t> replacedAt;
  std::vector<DayRow> replacedRows;

  std::vector<std::string> conflicts, gaps;
  size_t conflictCount = 0, gapCount = 0, misnumbered = 0;
  for (const ImportedDay& d : days) {
    DayRow row = d.row;
    row.date = dateNumber(d.date, century);
    if (!(last < d.date)) {
      const std::optional<size_t> held = heldDay(d.date);
      if (!held) {
        listUpTo(gaps, isoText(d.date) + placed(o.unit, d.line) + " is older than the file's last day, " +
                           isoText(last) + ", and not in the file", gapCount);
        continue;
      }
      const DayRow& old = file.file.days[*held];
      if (sameValues(old, row)) {
        ++out.held;
        continue;
      }
      if (!o.replace) {
        listUpTo(conflicts, isoText(d.date) + placed(o.unit, d.line) + ": the file holds " + differing(old, row, true) +
                                "; the new day has " + differing(old, row, false),
                 conflictCount);
        continue;
      }
      replacedAt.push_back(*held);
      replacedRows.push_back(row);
      ++out.replaced;
      continue;
    }
    added.push_back(row);
    addedFrom.push_back(&d);
    if (!out.firstAdded) out.firstAdded = d.date;
    out.lastAdded = d.date;
    ++out.added;
  }
  // Each new day must read back from the file as its own date, after the
  // file's last day, by the rule the file's dates are read with: a number
  // that does not rise there names another day (351231 after 351231, or
  // 360102 after days of 1935 read as the 1900s).
  if (!added.empty()) {
    std::vector<WrittenDate> written = file.written;
    for (const DayRow& r : added) written.push_back(writtenDateOfNumber(r.date));
    const DatePlacement after = placeDates(written, p.assumedCentury == 2000);
    const bool unplaced = after.centuries == DatePlacement::Centuries::Unordered || after.doubtfulTurn;
    const std::string lastText = valueText(file.file.days.back().date) + " (" + isoText(last) + ")";
    for (size_t k = 0; k < added.size(); ++k) {
      const std::optional<CalendarDate>& readBack = after.dates[file.size() + k];
      if (!unplaced && readBack == addedFrom[k]->date) continue;
      std::string why = isoText(addedFrom[k]->date) + placed(o.unit, addedFrom[k]->line) + " would be written " +
                        valueText(added[k].date) + ", which ";
      if (unplaced)
        why += "would leave the file's six-digit dates without a sure century (" + disorderText(after, written, dayName, false) +
               "; --century numbers the new days CYYMMDD)";
      else if (readBack && !(last < *readBack))
        why += "does not rise above the number of the file's last day, " + lastText;
      else if (readBack)
        why += "reads back among the file's dates as " + isoText(*readBack);
      else
        why += "names no date after the file's last day, " + lastText;
      listUpTo(conflicts, std::move(why), conflictCount);
      ++misnumbered;
    }
  }
  if (gapCount > 0 || conflictCount > 0) {
    std::vector<std::string> details = std::move(gaps);
    if (gapCount > kListed) details.push_back("... and " + std::to_string(gapCount - kListed) + " more older days");
    for (std::string& c : conflicts) details.push_back(std::move(c));
    if (conflictCount > kListed) details.push_back("... and " + std::to_string(conflictCount - kListed) + " more conflicts");
    std::string summary;
    if (gapCount > 0)
      summary = std::to_string(gapCount) + (gapCount == 1 ? " day is" : " days are") +
                " older than the file's last day and missing from it (append adds days after the last one; "
                "--from DATE leaves out the older days of a download)";
    if (conflictCount > misnumbered) {
      const size_t n = conflictCount - misnumbered;
      if (!summary.empty()) summary += "; ";
      summary += std::to_string(n) + (n == 1 ? " day the file holds has" : " days the file holds have") +
                 " other values (--replace takes the new ones)";
    }
    if (misnumbered > 0) {
      if (!summary.empty()) summary += "; ";
      summary += std::to_string(misnumbered) + (misnumbered == 1 ? " new day's date number does" : " new days' date numbers do") +
                 " not read back as " + (misnumbered == 1 ? "its date" : "their dates") + " after the file's last day";
      if (p.centuries == DatePlacement::Centuries::Assumed && !file.centuryForm)
        summary += std::string(" (the file's six-digit dates are taken as the ") + (p.assumedCentury == 2000 ? "2000s" : "1900s") +
                   (p.assumedCentury == 2000 ? "" : "; if they are of the 2000s, --in-2000s reads them so") + ")";
    }
    throw AppendRefusal(std::move(details), summary + "; nothing written");
  }
  {
    std::vector<CalendarDate> dates{last};
    for (const ImportedDay* d : addedFrom) dates.push_back(d->date);
    if (std::string gaps = missingWeekdaysNote(dates); !gaps.empty()) out.notes.push_back(std::move(gaps));
  }
  if (out.added > 0 && !century && last.year < 2000 && out.lastAdded->year >= 2000)
    out.notes.push_back(yymmddAcrossCenturiesNote());
  if (out.replaced == 0 && out.added > 0) {
    // Days added only: the file's bytes and the new lines, put together
    // once, so the new file is the one copy of the history made.
    const std::string lines = linesAppendedTo(file.data, file.file.endsInsideField, added);
    out.bytes.reserve(file.data.size() + lines.size() + 1);
    out.bytes.append(file.data).append(lines) += kEndOfDataMark;
  } else if (out.added > 0 || out.replaced > 0) {
    FileHistory next;
    next.dataBytes.assign(file.data);
    next.dayEnds = file.file.dayEnds;
    next.endsInsideField = file.file.endsInsideField;
    // A rewrite keeps the number of days, so the held indices stay right
    // whichever run goes first.
    for (size_t run = 0; run < replacedAt.size();) {
      size_t end = run + 1;
      while (end < replacedAt.size() && replacedAt[end] == replacedAt[end - 1] + 1) ++end;
      next.rewriteDays(replacedAt[run], end - run, std::span<const DayRow>(replacedRows).subspan(run, end - run));
      run = end;
    }
    // Their lines go exactly where the data end, as the workstation appends.
    next.appendDays(added);
    out.bytes = std::move(next.dataBytes).take();
    out.bytes += kEndOfDataMark;
  }
  return out;
}

}  // namespace qv
