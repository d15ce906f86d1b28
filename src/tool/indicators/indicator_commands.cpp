// `series` and `chart`: their command line, the data file in, the CSV or the
// picture out through the safe outputs, the warnings worth a look (breadth
// that is all zero, an indicator number without a computation) and the
// closing line.
#include "tool/indicators/indicator_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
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

constexpr std::string_view kProgram = "quorvante-tool";
constexpr const char* kDefaultDataFile = "DJ.PRN";
constexpr int kLargestScale = 8;
// --size: each side, and the pixels in all (the drawing holds a float each).
constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 8192;
constexpr long kLargestArea = 40'000'000;
constexpr float kThinnestLine = 0.1f;
constexpr float kWidestLine = 20.0f;

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct InputFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Request {
  bool chart = false;
  bool list = false;
  std::vector<std::string> positional;
  ChartAnswers answers;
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
  bool quiet = false;
  bool ratioAdjusted = false;         // --ratio-adjusted, for a named line
  std::optional<std::string> start;   // --start, for summation
  bool answersGiven = false;          // --answers or --answer
};

int wholeNumber(std::string_view text, int low, int high, const std::string& what) {
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || v < low || v > high)
    throw UsageError(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not '" + std::string(text) + "'");
  return v;
}

CalendarDate dateOption(std::string_view option, const std::string& text) {
  const std::optional<CalendarDate> d = parseCommandLineDate(text);
  if (!d) throw UsageError(std::string(option) + " takes a date such as 1987-10-19, not '" + text + "'");
  return *d;
}

std::pair<int, int> sizeOption(const std::string& text) {
  const size_t x = text.find_first_of("xX");
  const std::string what = "--size takes WIDTHxHEIGHT in pixels, each from " + std::to_string(kSmallestSide) + " to " +
                           std::to_string(kLargestSide) + " (1920x1200), not '" + text + "'";
  if (x == std::string::npos) throw UsageError(what);
  int w = 0, h = 0;
  try {
    w = wholeNumber(std::string_view(text).substr(0, x), kSmallestSide, kLargestSide, "--size");
    h = wholeNumber(std::string_view(text).substr(x + 1), kSmallestSide, kLargestSide, "--size");
  } catch (const UsageError&) {
    throw UsageError(what);
  }
  if (static_cast<long>(w) * h > kLargestArea)
    throw UsageError("--size " + text + " is more than " + std::to_string(kLargestArea / 1'000'000) +
                     " million pixels");
  return {w, h};
}

float lineWidthOption(const std::string& text) {
  float v = 0.0f;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || !(v >= kThinnestLine) ||
      !(v <= kWidestLine))
    throw UsageError("--line-width must be a width in pixels from 0.1 to 20 (1.5), not '" + text + "'");
  return v;
}

Request parse(const std::vector<std::string>& args) {
  Request r;
  r.chart = args[0] == "chart";
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      r.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.resize(eq);
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *std::exchange(inlineValue, std::nullopt);
      if (i + 1 >= args.size()) throw UsageError("option '" + a + "' needs a value");
      return args[++i];
    };
    auto flag = [&](bool& b) {
      if (inlineValue) throw UsageError("option '" + a + "' takes no value");
      b = true;
    };
    const bool seriesOnly = a == "--digits" || a == "--lead-in";
    const bool chartOnly =
        a == "--png" || a == "--scale" || a == "--svg" || a == "--size" || a == "--line-width" || a == "--light";
    if ((seriesOnly && r.chart) || (chartOnly && !r.chart))
      throw UsageError("unknown option '" + a + "'" + (r.chart ? " (it is for series)" : " (it is for chart)"));

    if (a == "--answers" || a == "--answer") r.answersGiven = true;
    if (a == "--answers") {
      try {
        for (std::string& s : splitAnswers(value())) r.answers.answers.push_back(std::move(s));
      } catch (const std::invalid_argument& e) {
        throw UsageError(std::string("--answers: ") + e.what());
      }
    } else if (a == "--answer") {
      r.answers.answers.push_back(value());
    } else if (a == "--average") {
      r.answers.average = value();
      r.csv.average = true;
    } else if (a == "--centre" || a == "--center") {
      flag(r.answers.centre);
      r.csv.average = true;
    } else if (a == "--envelope") {
      r.answers.envelope = value();
      r.csv.average = true;
    } else if (a == "--days-back") {
      r.days.daysBack = value();
    } else if (a == "--from") {
      r.days.from = dateOption(a, value());
    } else if (a == "--to") {
      r.days.to = dateOption(a, value());
    } else if (a == "-o" || a == "--output") {
      r.output = value();
    } else if (a == "--digits") {
      const std::string v = value();
      if (v != "7") throw UsageError("--digits takes 7, the workstation's 7 significant digits, not '" + v + "'");
      r.csv.workstationDigits = true;
    } else if (a == "--lead-in") {
      flag(r.csv.leadIn);
    } else if (a == "--png") {
      flag(r.png);
    } else if (a == "--scale") {
      r.scale = wholeNumber(value(), 1, kLargestScale, "--scale");
      r.scaled = true;
    } else if (a == "--svg") {
      flag(r.svg);
    } else if (a == "--size") {
      r.size = sizeOption(value());
    } else if (a == "--line-width") {
      r.lineWidth = lineWidthOption(value());
    } else if (a == "--light") {
      flag(r.light);
    } else if (a == "--force") {
      flag(r.force);
    } else if (a == "-q" || a == "--quiet") {
      flag(r.quiet);
    } else if (a == "--list") {
      flag(r.list);
    } else if (a == "--ratio-adjusted") {
      flag(r.ratioAdjusted);
    } else if (a == "--start") {
      r.start = value();
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  // A picture file has one size and the screen's two colours; an option
  // for an image without --png or --svg would be lost silently.
  if (r.svg && r.png) throw UsageError("--svg and --png are two forms of the chart: give one");
  if (r.scaled && r.svg) throw UsageError("--scale multiplies the screen's pixels in a PNG image; an SVG takes --size");
  if (r.scaled && !r.png) throw UsageError("--scale is for a PNG image: give --png too");
  if (r.scaled && r.size) throw UsageError("--scale and --size both set the image's size: give one");
  if (r.size && !r.png && !r.svg) throw UsageError("--size is for an image: give --png or --svg too");
  if (r.light && !r.png && !r.svg) throw UsageError("--light is for an image: give --png or --svg too");
  if (r.lineWidth && !r.svg && !r.size)
    throw UsageError("--line-width is for an image drawn at its own size: give --svg, or --png with --size");
  if (r.days.daysBack && r.days.from) throw UsageError("--days-back and --from both choose the first day; give one");
  if (r.days.from && r.days.to && *r.days.from > *r.days.to) throw UsageError("--from is later than --to");
  return r;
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
  if (!out) throw InputFailure("standard output: " + standardOutputFailure(out));
}

bool breadthAllZero(const DayTable& t) {
  for (int d = 1; d <= std::clamp(t.dayCount, 0, kMaxDays); ++d)
    if (t[d].advances != 0.0f || t[d].declines != 0.0f) return false;
  return true;
}

VectorStyle vectorStyle(const Request& r) {
  VectorStyle v;
  if (r.size) std::tie(v.width, v.height) = *r.size;
  v.lineWidth = r.lineWidth.value_or(1.0f);
  v.light = r.light;
  return v;
}

std::string chartImage(const ChartOutcome& c, const Request& r, const EngineNote& warn) {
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

std::string outputOf(const Request& r) {
  if (!r.chart) return r.output.value_or(std::string(kStandardStream));
  // As at the save question: a name without "." gets the extension BAS.
  return *r.output == kStandardStream || r.png || r.svg ? *r.output : pictureFileName(*r.output);
}

// What the closing line says was written: "the chart of indicator 4 (A/D
// OSC.) as a 1280 x 800 image, 500 days (1986-01-10 .. 1987-12-31)".
std::string writtenText(const ChartOutcome& c, const Request& r, const std::string& name) {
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
BreadthLineChoice breadthLineChoice(const BreadthLineEntry& e, const Request& r) {
  BreadthLineChoice c{&e, r.ratioAdjusted, 0.0f};
  const std::string name(e.name);
  if (r.answersGiven) throw UsageError(name + " asks no questions: it takes no --answers");
  if (r.ratioAdjusted && !e.takesRatioAdjusted)
    throw UsageError("--ratio-adjusted is for mcclellan and summation, not " + name);
  if (r.start) {
    if (!e.takesStart) throw UsageError("--start is for summation, not " + name);
    const std::string& text = *r.start;
    float v = 0.0f;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc{} || res.ptr != text.data() + text.size() || !std::isfinite(v))
      throw UsageError("--start takes a number such as 1000, not '" + text + "'");
    c.start = v;
  }
  return c;
}

int run(const Request& r, std::ostream& out, std::ostream& err) {
  const std::string_view command = r.chart ? "chart" : "series";
  auto say = [&](std::string_view kind, const std::string& text) {
    err << kProgram << ' ' << command << ": " << kind << text << '\n';
  };
  if (r.list) {
    if (!r.positional.empty()) throw UsageError("--list takes no indicator or file");
    out << indicatorListing();
    return 0;
  }
  if (r.positional.empty()) throw UsageError("an indicator number or name is needed (--list shows them)");
  if (r.positional.size() > 2) throw UsageError("only an indicator number and a data file are taken");
  ChartAnswers answers = r.answers;
  std::string name;  // for the messages
  if (const BreadthLineEntry* e = breadthLineEntry(r.positional[0])) {
    answers.breadthLine = breadthLineChoice(*e, r);
    name = breadthLineName(*answers.breadthLine);
  } else {
    if (r.ratioAdjusted || r.start)
      throw UsageError(std::string(r.ratioAdjusted ? "--ratio-adjusted" : "--start") +
                       " is for a named breadth line (mcclellan, summation)");
    if (!r.positional[0].empty() && (r.positional[0][0] < '0' || r.positional[0][0] > '9') &&
        r.positional[0][0] != '+' && r.positional[0][0] != '-')
      throw UsageError("no indicator is named '" + r.positional[0] + "' (--list shows them)");
    answers.indicator = wholeNumber(r.positional[0], 1, 27, "the indicator number");
    name = indicatorName(answers.indicator);
  }
  answers.keepDrawing = r.chart && (r.svg || (r.png && r.size));
  const std::string data = r.positional.size() > 1 ? r.positional[1] : kDefaultDataFile;
  if (r.chart && !r.output) throw UsageError("chart writes a picture: give -o FILE (or -o - for standard output)");
  const std::string output = outputOf(r);
  checkOutput(output, std::vector<std::string>{data}, r.force);

  // Made in place: the outcome holds some 60 KB of tables, each copy of
  // which is fresh memory a short-lived process pays for.
  const ChartOutcome chart = [&] {
    try {
      const EngineNote note = [&](const std::string& text) {
        if (!r.quiet) say("note: ", text);
      };
      // A named file is read a piece at a time, holding only the days the
      // table takes; standard input whole.
      if (data == kStandardStream) return runChart(readInput(data), r.days, answers, note);
      InputPieces pieces(data);
      return runChart(pieces, r.days, answers, note);
    } catch (const ProgramEnd& e) {
      throw InputFailure(inputName(data) + ": " + e.message);
    } catch (const DaySelectionError& e) {
      throw InputFailure(inputName(data) + ": " + e.what());
    }
  }();

  if (!answers.breadthLine && catalogueEntry(static_cast<float>(answers.indicator)) == nullptr)
    say("warning: ", "indicator " + std::to_string(answers.indicator) +
                         " is not on the menu and computes nothing: its line is 0 on every day");
  if (chart.readsBreadth && breadthAllZero(chart.days))
    say("warning: ", name +
                         " reads breadth (advances and declines), which is 0 on every day of " + inputName(data));

  const EngineNote warn = [&](const std::string& text) { say("warning: ", text); };
  writeResult(output, r.chart ? chartImage(chart, r, warn) : seriesCsv(chart, r.csv), r.force, out);
  if (!r.quiet) say("", outputName(output) + ": wrote " + writtenText(chart, r, name));
  return 0;
}

int usage(std::ostream& err, std::string_view command, const std::string& what) {
  err << kProgram << ' ' << command << ": " << what;
  if (what.empty() || what.back() != '\n') err << '\n';
  err << "Try '" << kProgram << ' ' << command << " --help'.\n";
  return 2;
}

}  // namespace

bool isIndicatorCommand(std::string_view name) { return name == "series" || name == "chart"; }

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

int runIndicatorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const bool viaHelp = args[0] == "help";
  const std::string command = viaHelp ? args.at(1) : args[0];
  const std::string_view help = command == "chart" ? chartHelp() : seriesHelp();
  if (viaHelp || std::find_if(args.begin() + 1, args.end(), [](const std::string& a) {
                   return a == "--help" || a == "-h";
                 }) != args.end()) {
    out << help;
    return 0;
  }
  try {
    return run(parse(args), out, err);
  } catch (const UsageError& e) {
    return usage(err, command, e.what());
  } catch (const AnswerError& e) {
    return usage(err, command, e.what());
  } catch (const InputFailure& e) {
    err << kProgram << ' ' << command << ": " << e.what() << '\n';
    return 1;
  } catch (const ToolFailure& e) {
    err << kProgram << ' ' << command << ": " << e.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    err << kProgram << ' ' << command << ": out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    // A dialogue that asked what the catalogue row does not list.
    err << kProgram << ' ' << command << ": internal error: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace qv
