// The engine behind `series` and `chart`: the workstation's own chart path
// (day table, chart set-up, indicator, chart) run in a session with no
// terminal, the answers typed into it as keys, each one checked against the
// question it meets.
#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/catalogue.h"
#include "core/day_table.h"
#include "core/series.h"
#include "platform/files/file_bytes.h"
#include "platform/screen/canvas.h"
#include "platform/screen/screen_image.h"
#include "tool/indicators/breadth_lines.h"
#include "tool/indicators/day_pieces.h"
#include "tool/csv/trading_date.h"

namespace qv {

// Answers the dialogue would not take, or too few or too many of them: the
// text names the question, or lists them all.
struct AnswerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Days the selection cannot give (no day in the range asked for).
struct DaySelectionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Which days the table holds, as start-up would leave it: the file's days
// (its last 500), ending at the last day dated `to` or earlier when given;
// then the days-back window, as typed (`daysBack`) or counted from the first
// day dated `from` or later.
struct DaySelection {
  std::optional<std::string> daysBack;
  std::optional<CalendarDate> from;
  std::optional<CalendarDate> to;
};

// Everything typed into the chart dialogue. An empty text is an empty answer.
struct ChartAnswers {
  int indicator = 4;               // 1..27
  std::string average;             // "NO.DAYS FOR AVG? (DEFAULT=21):"
  bool centre = false;             // Y to " CENTER THE AVG? (Y/N):"
  std::string envelope;            // " PERCENT ENVELOPE?:(DEFAULT = 4)"
  std::vector<std::string> answers;  // the indicator's own, in the order asked
  // A named breadth line in the indicator's place (the number is then not
  // typed): computed over the file's days up to the table's last, drawn as
  // the held line of indicator 19, its name on the bottom line.
  std::optional<BreadthLineChoice> breadthLine;
  // Keep the chart as drawn (ChartOutcome::drawing), for the SVG and the
  // image drawn at its own size; the rest need only the picture.
  bool keepDrawing = false;
};

// Each file day's calendar date (nullopt: its number names no date).
using FileDates = std::vector<std::optional<CalendarDate>>;

struct ChartOutcome {
  DayTable days;  // rows 1..dayCount as charted (row 0 the day before)
  Series indicator{};
  Series average{};
  Series upperEnvelope{};
  Series lowerEnvelope{};
  int firstAveragedDay = 1;      // days before it have no average of this chart
  std::vector<bool> leadIn;      // by day 0..dayCount
  bool readsBreadth = false;
  ScreenImage picture;           // the chart as saved, its save line blank
  CanvasDrawing drawing;         // the same chart as drawn, to draw again (no save line); with keepDrawing
  FileDates dates;               // by day 0..dayCount, centuries placed as export places them
  std::optional<Series> thrust;  // a named line's second column (zweig), by day
};


// Notes worth knowing that are not errors (a selection cut to 500 days).
using EngineNote = std::function<void(const std::string&)>;

// Throws DaySelectionError or AnswerError; a fault of the data file ends as
// the workstation's ProgramEnd ("Input past end").
ChartOutcome runChart(std::string fileBytes, const DaySelection& selection, const ChartAnswers& answers,
                      const EngineNote& note = {});
// The same over a file's bytes as read, without a copy.
ChartOutcome runChart(FileBytes fileBytes, const DaySelection& selection, const ChartAnswers& answers,
                      const EngineNote& note = {});
// The same over a file read a piece at a time (`pieceBytes` at a time):
// only the days the table takes are held, and the days before them are
// read again only for their dates, where the selection or the centuries
// need them. A named line, which runs over every day, reads every day's
// values, though not its bytes.
ChartOutcome runChart(PieceSource& source, const DaySelection& selection, const ChartAnswers& answers,
                      const EngineNote& note = {}, size_t pieceBytes = kDayPieceBytes);

// One line per question: '  1. "NO DAYS FOR BBI?:"  number: ...; empty: 0 (weight 2)'.
std::string questionLines(const IndicatorEntry& e);
// The same under a heading, and the row's usual answers: for the messages.
std::string questionList(const IndicatorEntry& e);

// "indicator 4 (A/D OSC.)".
std::string indicatorName(int number);

}  // namespace qv
