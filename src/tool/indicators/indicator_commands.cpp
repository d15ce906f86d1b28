// `series` and `chart` from their request: the data file in, the CSV or the
// picture out through the safe outputs, the warnings worth a look (breadth
// that is all zero, an indicator number without a computation) and the
// closing line.
#include "tool/indicators/indicator_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <ostream>
#include <stdexcept>

#include "chart/picture_file.h"
#include "platform/common/program_end.h"
#include "platform/encoders/png_encoder.h"
#include "platform/screen/bitmap.h"
#include "platform/vector/cell_font.h"
#include "platform/vector/chart_svg.h"
#include "platform/vector/fine_raster.h"
#include "tool/indicators/breadth_lines.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/series_csv.h"
#include "tool/files/standard_output.h"
#include "tool/history/tool_commands.h"
#include "tool/files/tool_files.h"

namespace qv {

namespace {

constexpr const char* kDefaultDataFile = "DJ.PRN";

int wholeNumber(std::string_view text, int low, int high, const std::string& what) {
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || v < low || v > high)
    throw ToolUsageError(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not '" + std::string(text) + "'");
  return v;
}

// The output goes through the companion command's safe outputs (never a
// pipe or a device, never an input, replaced only with --force and
// all-or-nothing); standard output is the stream given, so the commands run
// in process too.
void writeResult(const std::string& name, const std::string& bytes, bool replace, std::ostream& out) {
  if (name != kStandardStream) {
    writeOutput(name, bytes, replace);
    return;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) throw ToolFailure("standard output: " + standardOutputFailure(out));
}

bool breadthAllZero(const DayTable& t) {
  for (int d = 1; d <= std::clamp(t.dayCount, 0, kMaxDays); ++d)
    if (t[d].advances != 0.0f || t[d].declines != 0.0f) return false;
  return true;
}

VectorStyle vectorStyle(const IndicatorRequest& r) {
  VectorStyle v;
  if (r.size) std::tie(v.width, v.height) = *r.size;
  v.lineWidth = r.lineWidth.value_or(1.0f);
  v.light = r.light;
  return v;
}

std::string chartImage(const ChartOutcome& c, const IndicatorRequest& r, const EngineNote& warn) {
  if (r.svg) return drawingSvg(c.drawing, vectorStyle(r));
  if (!r.png) return encodePicture(c.picture);
  if (r.size) {
    std::string tried;
    std::unique_ptr<CellFont> font = CellFont::open(&tried);
    if (!font) warn("no monospaced outline font opens (" + tried + "): the text is the screen's 8 x 8 glyphs, enlarged");
    const GreyImage g = drawingRaster(c.drawing, vectorStyle(r), font.get());
    return encodeGreyPng(g.width, g.height, g.pixels);
  }
  // Scale 1 is the `png` command's image; larger scales keep its proportions.
  if (r.scale == 1 && !r.light) return encodeRasterPng(c.picture, PngScale::Doubled);
  Bitmap b = scaleRaster(c.picture, ScreenImage::kWidth * r.scale, 2 * ScreenImage::kHeight * r.scale);
  if (r.light)
    for (uint8_t& p : b.pixels) p = p != 0 ? 0 : 1;
  return encodePng(b);
}

std::string outputOf(const IndicatorRequest& r) {
  if (!r.chart) return r.output.value_or(std::string(kStandardStream));
  // As at the save question: a name without "." gets the extension BAS.
  return *r.output == kStandardStream || r.png || r.svg ? *r.output : pictureFileName(*r.output);
}

// What the closing line says was written: "the chart of indicator 4 (A/D
// OSC.) as a 1280 x 800 image, 500 days (1986-01-10 .. 1987-12-31)".
std::string writtenText(const ChartOutcome& c, const IndicatorRequest& r, const std::string& name) {
  std::string s = r.chart ? "the chart of " + name : name;
  if (r.chart && (r.png || r.svg)) {
    const auto [w, h] = r.size.value_or(std::pair{ScreenImage::kWidth * r.scale, 2 * ScreenImage::kHeight * r.scale});
    s += std::string(r.svg ? " as an SVG image of " : " as a ") + std::to_string(w) + " x " + std::to_string(h) +
         (r.svg ? "" : " image");
  }
  const int days = std::clamp(c.days.dayCount, 0, kMaxDays);
  const auto last = static_cast<size_t>(days);
  return s + ", " + daysAndRange(static_cast<size_t>(days), days > 0 ? c.dates[1] : std::nullopt,
                                 days > 0 ? c.dates[last] : std::nullopt);
}

// A named breadth line and its options; usage errors for options it does not take.
BreadthLineChoice breadthLineChoice(const BreadthLineEntry& e, const IndicatorRequest& r) {
  BreadthLineChoice c{&e, r.ratioAdjusted, 0.0f};
  const std::string name(e.name);
  if (r.answersGiven) throw ToolUsageError(name + " asks no questions: it takes no --answers");
  if (r.ratioAdjusted && !e.takesRatioAdjusted)
    throw ToolUsageError("--ratio-adjusted is for mcclellan and summation, not " + name);
  if (r.start) {
    if (!e.takesStart) throw ToolUsageError("--start is for summation, not " + name);
    const std::string& text = *r.start;
    float v = 0.0f;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc{} || res.ptr != text.data() + text.size() || !std::isfinite(v))
      throw ToolUsageError("--start takes a number such as 1000, not '" + text + "'");
    c.start = v;
  }
  return c;
}

}  // namespace

std::vector<std::string> splitAnswers(std::string_view list) {
  std::vector<std::string> out(1);
  size_t i = 0;
  bool fieldStart = true;
  while (i < list.size()) {
    const char c = list[i];
    if (fieldStart && c == '"') {
      ++i;
      for (;;) {
        if (i >= list.size()) throw std::invalid_argument("a quote is left open");
        if (list[i] == '"') {
          if (i + 1 < list.size() && list[i + 1] == '"') {
            out.back() += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out.back() += list[i++];
      }
      if (i < list.size() && list[i] != ';') throw std::invalid_argument("text after a closing quote");
      fieldStart = false;
      continue;
    }
    if (c == ';') {
      out.emplace_back();
      fieldStart = true;
    } else {
      out.back() += c;
      fieldStart = false;
    }
    ++i;
  }
  return out;
}

void indicatorCommand(const IndicatorRequest& r, std::ostream& out, const ToolReport& report) {
  auto say = [](const std::function<void(const std::string&)>& to, const std::string& text) {
    if (to) to(text);
  };
  if (r.list) {
    if (!r.words.empty()) throw ToolUsageError("--list takes no indicator or file");
    out << indicatorListing();
    return;
  }
  if (r.words.empty()) throw ToolUsageError("an indicator number or name is needed (--list shows them)");
  if (r.words.size() > 2) throw ToolUsageError("only an indicator number and a data file are taken");
  ChartAnswers answers = r.answers;
  std::string name;  // for the messages
  if (const BreadthLineEntry* e = breadthLineEntry(r.words[0])) {
    answers.breadthLine = breadthLineChoice(*e, r);
    name = breadthLineName(*answers.breadthLine);
  } else {
    if (r.ratioAdjusted || r.start)
      throw ToolUsageError(std::string(r.ratioAdjusted ? "--ratio-adjusted" : "--start") +
                           " is for a named breadth line (mcclellan, summation)");
    if (!r.words[0].empty() && (r.words[0][0] < '0' || r.words[0][0] > '9') && r.words[0][0] != '+' &&
        r.words[0][0] != '-')
      throw ToolUsageError("no indicator is named '" + r.words[0] + "' (--list shows them)");
    answers.indicator = wholeNumber(r.words[0], 1, 27, "the indicator number");
    name = indicatorName(answers.indicator);
  }
  answers.keepDrawing = r.chart && (r.svg || (r.png && r.size));
  const std::string data = r.words.size() > 1 ? r.words[1] : kDefaultDataFile;
  if (r.chart && !r.output) throw ToolUsageError("chart writes a picture: give -o FILE (or -o - for standard output)");
  const std::string output = outputOf(r);
  checkOutput(output, std::vector<std::string>{data}, r.force);

  // Made in place: the outcome holds some 60 KB of tables, each copy of
  // which is fresh memory a short-lived process pays for.
  const ChartOutcome chart = [&] {
    try {
      const EngineNote note = [&](const std::string& text) { say(report.note, text); };
      // A named file is read a piece at a time, holding only the days the
      // table takes; standard input whole.
      if (data == kStandardStream) return runChart(readInput(data), r.days, answers, note);
      InputPieces pieces(data);
      return runChart(pieces, r.days, answers, note);
    } catch (const ProgramEnd& e) {
      throw ToolFailure(inputName(data) + ": " + e.message);
    } catch (const DaySelectionError& e) {
      throw ToolFailure(inputName(data) + ": " + e.what());
    }
  }();

  if (!answers.breadthLine && catalogueEntry(static_cast<float>(answers.indicator)) == nullptr)
    say(report.warning, "indicator " + std::to_string(answers.indicator) +
                            " is not on the menu and computes nothing: its line is 0 on every day");
  if (chart.readsBreadth && breadthAllZero(chart.days))
    say(report.warning,
        name + " reads breadth (advances and declines), which is 0 on every day of " + inputName(data));

  const EngineNote warn = [&](const std::string& text) { say(report.warning, text); };
  writeResult(output, r.chart ? chartImage(chart, r, warn) : seriesCsv(chart, r.csv), r.force, out);
  say(report.summary, outputName(output) + ": wrote " + writtenText(chart, r, name));
}

}  // namespace qv
