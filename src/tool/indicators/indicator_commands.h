// The companion command's `series` and `chart`: one indicator over a data
// file, as CSV or as the chart picture, through the chart engine.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tool/history/tool_commands.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/series_csv.h"

namespace qv {

// What `series` or `chart` is asked for, its command line read: the
// options' values taken apart, the words (the indicator and the data file)
// as given.
struct IndicatorRequest {
  bool chart = false;  // chart; else series
  bool list = false;   // --list
  std::vector<std::string> words;
  ChartAnswers answers;       // the chart set-up and the indicator's answers, as typed
  bool answersGiven = false;  // --answers or --answer
  DaySelection days;
  std::optional<std::string> output;
  SeriesCsvOptions csv;
  bool png = false;
  int scale = 1;
  bool scaled = false;  // --scale given
  bool svg = false;
  bool light = false;
  std::optional<std::pair<int, int>> size;  // --size WxH
  std::optional<float> lineWidth;
  bool force = false;
  bool ratioAdjusted = false;        // --ratio-adjusted, for a named line
  std::optional<std::string> start;  // --start, for summation
};

// Runs `series` or `chart`: the CSV, the picture or --list to its output
// (`out` for standard output), what it did, noticed and warns of through
// `report`. Throws ToolUsageError or AnswerError for what the command cannot
// take (answers the dialogue would not take included), ToolFailure for bad
// input or a failed write.
void indicatorCommand(const IndicatorRequest& r, std::ostream& out, const ToolReport& report);

// The catalogue as --list shows it.
std::string indicatorListing();

// The answers of --answers: ";" between them; an answer in double quotes
// may hold ";" and "" for one quote. Throws std::invalid_argument for text
// after a closing quote or a quote left open.
std::vector<std::string> splitAnswers(std::string_view list);

}  // namespace qv
