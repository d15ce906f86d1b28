// `quorvante-tool series` and `chart` against the workstation itself: for
// every indicator number, a session of the built program answers its
// questions from a script and saves the chart; the tool, given the same
// answers, must end its series on the value of the chart's bottom line
// "# N = ..." and write the saved picture's bytes (its save line blank).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "chart/picture_file.h"
#include "core/number_format.h"
#include "e2e/tmux_pane.h"
#include "e2e/workstation_process.h"
#include "platform/screen/screen_image.h"

namespace qv {
namespace {

using namespace e2e;

const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/DJ.PRN";

struct Case {
  int number;
  std::vector<std::string> answers;
  std::string average = {};  // typed to the set-up; "" the default
  bool centre = false;
  std::string envelope = {};
  std::string daysBack = {};
};

// Every number the menu offers, with the set-up and the days-back window
// varied along the way; 27 designs two filters.
const std::vector<Case> kCases = {
    {1, {"10", "B"}},
    {2, {"10"}, "", false, "", "250"},
    {3, {"2", "14"}},
    {4, {"10"}, "10", false, "2"},
    {5, {"5", "20"}},
    {6, {"10"}},
    {7, {"14"}, "", true},
    {8, {"10"}},
    {9, {"10"}},
    {10, {"10"}, "50", true, "6"},
    {11, {"10"}},
    {12, {"10"}, "", false, "", "100"},
    {13, {"10"}},
    {14, {"10"}},
    {15, {"B", "10"}},
    {16, {"10"}},
    {17, {"5"}},
    {18, {"10"}},
    {19, {}},
    {20, {"5"}},
    {21, {"10"}},
    {22, {"15", "M"}},
    {23, {"10"}},
    {24, {"10"}},
    {25, {}},
    {26, {"20"}, "", false, "", "60"},
    {27, {"21", "1", ".5", ".1", ".05", "3", "Y", "11", ".5", ".25", ".1", ".05", "3", "N"}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << "indicator " << c.number; }

class IndicatorCommands : public ::testing::TestWithParam<Case> {};

std::string join(const std::vector<std::string>& v, const std::string& between) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? between : "") + v[i];
  return s;
}

std::string toolArgs(const Case& c) {
  std::string a = std::to_string(c.number) + " DJ.PRN";
  if (!c.answers.empty()) a += " --answers " + quoted(join(c.answers, ";"));
  if (!c.average.empty()) a += " --average " + c.average;
  if (c.centre) a += " --centre";
  if (!c.envelope.empty()) a += " --envelope " + c.envelope;
  if (!c.daysBack.empty()) a += " --days-back " + c.daysBack;
  return a;
}

std::string lastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

std::string indicatorCell(const std::string& row) {
  const std::vector<std::string> parts = [&] {
    std::vector<std::string> out(1);
    for (char ch : row) {
      if (ch == ',') out.emplace_back();
      else out.back() += ch;
    }
    return out;
  }();
  return parts.size() > 4 ? parts[4] : std::string{};
}

// The picture with row 25's cells from column 60 on blank, as the tool writes it.
std::string withSaveLineBlank(std::string picture) {
  for (int y = 192; y < 200; ++y)
    for (int x = 8 * 59; x < 640; x += 8) picture[kPictureHeaderBytes + ScreenImage::byteIndex(x, y)] = 0;
  return picture;
}

TEST_P(IndicatorCommands, SeriesEndsOnTheChartsBottomLineAndChartWritesItsPicture) {
  const Case& c = GetParam();
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), readBytes(kSample));

  std::vector<std::string> script = {"", c.daysBack, "2", c.average, c.centre ? "Y" : "", c.envelope,
                                     std::to_string(c.number)};
  script.insert(script.end(), c.answers.begin(), c.answers.end());
  script.insert(script.end(), {"Y", "SAVED", "6"});
  const Transcript session = runScript(dir, join(script, "\n") + "\n");
  ASSERT_EQ(session.status, 0);
  // The last bottom line: " # N = value DJ= close".
  const size_t dj = session.out.rfind("DJ=");
  const size_t hash = session.out.rfind(" #", dj);
  const size_t equals = session.out.find('=', hash);
  ASSERT_TRUE(dj != std::string::npos && hash != std::string::npos && equals < dj)
      << session.out.substr(session.out.size() > 3000 ? session.out.size() - 3000 : 0);
  std::string value = session.out.substr(equals + 1, dj - equals - 1);
  value.erase(0, value.find_first_not_of(' '));
  value.erase(value.find_last_not_of(' ') + 1);
  const std::string saved = readBytes(dir.file("SAVED.BAS"));
  ASSERT_EQ(saved.size(), 16512u);

  int status = 0;
  const std::string cd = "cd " + quoted(dir.path().string()) + " && " + kCompanion + " ";
  const std::string exact = runCommand(cd + "series " + toolArgs(c) + " 2>/dev/null", status);
  ASSERT_EQ(status, 0) << toolArgs(c);
  const std::string seven = runCommand(cd + "series --digits 7 --lead-in " + toolArgs(c) + " 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  runCommand(cd + "chart " + toolArgs(c) + " -o TOOL 2>/dev/null", status);
  ASSERT_EQ(status, 0);

  const std::string last = indicatorCell(lastLine(exact));
  ASSERT_FALSE(last.empty()) << lastLine(exact);
  EXPECT_EQ(valueText(std::strtof(last.c_str(), nullptr)), value) << "the exact text " << last;
  EXPECT_EQ(indicatorCell(lastLine(seven)), value);
  EXPECT_TRUE(readBytes(dir.file("TOOL.BAS")) == withSaveLineBlank(saved)) << "the picture differs";
}

INSTANTIATE_TEST_SUITE_P(EveryIndicator, IndicatorCommands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Indicator" + std::to_string(info.param.number);
                         });

}  // namespace
}  // namespace qv
