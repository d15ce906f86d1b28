// Fuzzes the companion tool's chart engine: the input is an indicator number
// (its first line) and the answers typed to the chart, one per line, over a
// short and a full table. Every run must give a chart or an AnswerError that
// names the question; a prompt the catalogue row does not expect (a
// std::logic_error), a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"
#include "support/day_files.h"
#include "tool/indicators/chart_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string shortFile = qv::test::sampleDataFile(5);
  static const std::string fullFile = qv::test::sampleDataFile(500);
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  if (lines.size() > 200) return 0;  // longer scripts only repeat filter passes
  qv::ChartAnswers a;
  a.indicator = 1 + static_cast<int>(static_cast<unsigned>(std::atoi(lines[0].c_str())) % 27u);
  a.answers.assign(lines.begin() + 1, lines.end());
  if (!a.answers.empty() && a.answers.front().rfind("avg=", 0) == 0) {
    a.average = a.answers.front().substr(4);
    a.answers.erase(a.answers.begin());
  }
  for (const std::string* file : {&shortFile, &fullFile}) {
    try {
      const qv::ChartOutcome c = qv::runChart(*file, {}, a);
      if (c.leadIn.size() != static_cast<size_t>(c.days.dayCount) + 1) std::abort();
    } catch (const qv::AnswerError&) {
    }
  }
  return 0;
}
