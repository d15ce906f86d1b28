// Running the command a command line names: its options read by the one
// parser, their values taken apart into the command's request, and every
// command's faults said the same way.
#include "tool/cli/tool_cli.h"

#include <charconv>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <utility>

#include "tool/cli/option_parser.h"
#include "tool/cli/tool_help.h"
#include "tool/history/tool_commands.h"
#include "tool/indicators/indicator_commands.h"

#ifndef QV_VERSION
#error "QV_VERSION is set by the build"
#endif

namespace qv {

namespace {

constexpr std::string_view kProgram = "quorvante-tool";
// chart --scale, and --size: each side, and the pixels in all (the drawing
// holds a float each); --line-width.
constexpr int kLargestScale = 8;
constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 8192;
// Tighter than the limit on the sides alone, which would allow 8192 x 8192 or 67,108,864 pixels.
// At four bytes a float, 40 million pixels come to 160 MB.
constexpr long kLargestArea = 40'000'000;
constexpr float kThinnestLine = 0.1f;
constexpr float kWidestLine = 20.0f;

// Program gets the general help after the switch. There is no default, so a compiler that warns of
// unhandled enumerators points here when a command is added.
std::string_view helpOf(ToolCommand c) {
  switch (c) {
    case ToolCommand::Import: return importHelp();
    case ToolCommand::Append: return appendHelp();
    case ToolCommand::Export: return exportHelp();
    case ToolCommand::Png: return pngHelp();
    case ToolCommand::Series: return seriesHelp();
    case ToolCommand::Chart: return chartHelp();
    case ToolCommand::Program: break;
  }
  return toolHelp();
}

std::optional<ToolCommand> commandNamed(std::string_view name) {
  // Program is not in toolCommands(), so its name is refused as a command and runTool does not
  // pass it to runCommand.
  for (ToolCommand c : toolCommands())
    if (commandName(c) == name) return c;
  return std::nullopt;
}

// Every command, for the usage messages.
std::string commandNames() {
  std::string s;
  for (ToolCommand c : toolCommands()) s += std::string(commandName(c)) + ", ";
  // Takes off the last ", " so that " or help" can follow the final name. toolCommands() must not
  // be empty, or the size would wrap below zero.
  s.resize(s.size() - 2);
  return s + " or help";
}

int usageError(std::ostream& err, std::string_view command, const std::string& what) {
  // The command is empty for faults found before one is known; the hint then points to the
  // program's own --help instead of a command's.
  const std::string who = command.empty() ? std::string(kProgram) : std::string(kProgram) + " " + std::string(command);
  err << who << ": " << what;
  // A message that lists something (the questions) ends its own lines.
  if (what.empty() || what.back() != '\n') err << '\n';
  err << "Try '" << who << " --help'.\n";
  return kExitBadUsage;
}

// ---------------------------------------------------------------------------
// Option values.

CalendarDate dateValue(std::string_view option, const std::string& text) {
  const std::optional<CalendarDate> d = parseCommandLineDate(text);
  if (!d)
    throw ToolUsageError(std::string(option) + " takes a date of 1900-2099 written YYYY-MM-DD or YYYYMMDD, not '" +
                         text + "'");
  return *d;
}

DayStretch stretchOption(const CommandLine& line) {
  DayStretch s;
  if (const auto v = line.last("--from")) s.from = dateValue("--from", *v);
  if (const auto v = line.last("--to")) s.to = dateValue("--to", *v);
  // Equal dates pass, giving a stretch of one day, and either end may be left open.
  if (s.from && s.to && *s.to < *s.from) throw ToolUsageError("--from is later than --to");
  return s;
}

int wholeNumberValue(std::string_view option, std::string_view text, int low, int high) {
  int v = 0;
  // from_chars skips no blanks and takes no plus sign. It stops quietly at the first character
  // that does not belong, so the test of r.ptr is what refuses "12x"; a number too large for an
  // int is refused through r.ec.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || v < low || v > high)
    throw ToolUsageError(std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + std::string(text) + "'");
  return v;
}

std::pair<int, int> sizeValue(const std::string& text) {
  // The first x parts the sides; in "800x600x2" the height is "600x2", which wholeNumberValue
  // refuses.
  const size_t x = text.find_first_of("xX");
  const std::string what = "--size takes WIDTHxHEIGHT in pixels, each from " + std::to_string(kSmallestSide) + " to " +
                           std::to_string(kLargestSide) + " (1920x1200), not '" + text + "'";
  if (x == std::string::npos) throw ToolUsageError(what);
  int w = 0, h = 0;
  try {
    w = wholeNumberValue("--size", std::string_view(text).substr(0, x), kSmallestSide, kLargestSide);
    h = wholeNumberValue("--size", std::string_view(text).substr(x + 1), kSmallestSide, kLargestSide);
  } catch (const ToolUsageError&) {
    throw ToolUsageError(what);
  }
  // Both sides are at most 8192 by now, so the product fits even a long of 32 bits. 8000x5000 is
  // exactly 40,000,000 and passes.
  if (static_cast<long>(w) * h > kLargestArea)
    throw ToolUsageError("--size " + text + " is more than " + std::to_string(kLargestArea / 1'000'000) +
                         " million pixels");
  return {w, h};
}

float lineWidthValue(const std::string& text) {
  float v = 0.0f;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The limits are written as "not within" because from_chars reads "nan" as a number: a test such
  // as v < kThinnestLine is false for it and would let it through. "inf" is refused by the upper
  // limit.
  if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || !(v >= kThinnestLine) ||
      !(v <= kWidestLine))
    throw ToolUsageError("--line-width takes a width in pixels from 0.1 to 20 (1.5), not '" + text + "'");
  return v;
}

char separatorValue(const std::string& v) {
  if (v == "," || v == "comma") return ',';
  if (v == ";" || v == "semicolon") return ';';
  // Besides a real tab and the word, a backslash followed by t is taken, which is what a shell
  // passes on for a quoted '\t'.
  if (v == "\t" || v == "tab" || v == "\\t") return '\t';
  throw ToolUsageError("--separator takes ',', ';' or 'tab', not '" + v + "'");
}

std::vector<std::string> splitList(const std::string& v) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t comma = v.find(',', start);
    // Empty names are kept, so each name's index matches its place in the list: "a,,b" gives three
    // names, and an empty value gives one.
    names.push_back(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

// ---------------------------------------------------------------------------
// The requests.

CsvImportOptions csvOptions(const CommandLine& line) {
  CsvImportOptions o;
  o.noBreadth = line.has("--no-breadth");
  o.century = line.has("--century");
  o.sort = line.has("--sort");
  o.decimalComma = line.has("--decimal-comma");
  o.strict = line.has("--strict");
  o.in2000s = line.has("--in-2000s");
  if (const auto v = line.last("--separator")) o.layout.separator = separatorValue(*v);
  if (const auto v = line.last("--columns")) {
    o.layout.columns = splitList(*v);
    if (o.layout.columns.size() < 2) throw ToolUsageError("--columns names every column, separated by commas");
  }
  for (const std::string& m : line.all("--column")) {
    const size_t eq = m.find('=');
    const std::optional<Field> f = eq == std::string::npos ? std::nullopt : fieldOfName(m.substr(0, eq));
    // Without '=' f is empty, and the test stops there before eq is used. The first '=' divides,
    // so "close=A=B" gives the header "A=B", while "close=" has no name and is refused.
    if (!f || eq + 1 >= m.size())
      throw ToolUsageError("--column takes FIELD=NAME, FIELD one of date, high, low, close, advances, declines (not '" +
                           m + "')");
    o.layout.columnHeaders[*f] = m.substr(eq + 1);
  }
  if (const auto v = line.last("--date-format")) {
    if (v->empty()) throw ToolUsageError("--date-format takes a form such as '%m/%d/%Y'");
    o.dateFormat = *v;
  }
  if (const auto v = line.last("--breadth-date-format")) {
    if (v->empty()) throw ToolUsageError("--breadth-date-format takes a form such as '%Y-%m-%d'");
    if (!line.has("--breadth"))
      throw ToolUsageError("--breadth-date-format gives the form of the --breadth file's dates, and no --breadth is given");
    o.breadthDateFormat = *v;
  }
  o.stretch = stretchOption(line);
  return o;
}

// Serves series and chart alike, with r.chart telling them apart. The single values are read first
// and their combinations checked at the end, so a bad value is reported before a clash of options.
IndicatorRequest indicatorRequest(ToolCommand c, const CommandLine& line) {
  IndicatorRequest r;
  r.chart = c == ToolCommand::Chart;
  r.words = line.words;
  r.list = line.has("--list");
  r.force = line.has("--force");
  r.ratioAdjusted = line.has("--ratio-adjusted");
  r.start = line.last("--start");
  // The answers in the order given, --answers and --answer mixed.
  for (const GivenOption& o : line.options) {
    if (o.row->name == "--answer") {
      r.answers.answers.push_back(o.value);
      r.answersGiven = true;
    } else if (o.row->name == "--answers") {
      try {
        for (std::string& s : splitAnswers(o.value)) r.answers.answers.push_back(std::move(s));
      } catch (const std::invalid_argument& e) {
        // Left as invalid_argument, the fault would reach runCommand's last catch and be reported
        // as an internal error with kExitBadInput.
        throw ToolUsageError(std::string("--answers: ") + e.what());
      }
      // Kept apart from the list, so that an --answers which splits into nothing still counts as
      // given.
      r.answersGiven = true;
    }
  }
  if (const auto v = line.last("--average")) r.answers.average = *v;
  r.answers.centre = line.has("--centre");
  if (const auto v = line.last("--envelope")) r.answers.envelope = *v;
  // Any of the three options sets this, so --centre or --envelope is enough without --average.
  r.csv.average = line.has("--average") || line.has("--centre") || line.has("--envelope");
  r.days.daysBack = line.last("--days-back");
  const DayStretch stretch = stretchOption(line);
  r.days.from = stretch.from;
  r.days.to = stretch.to;
  r.output = line.last("--output");
  if (const auto v = line.last("--digits")) {
    if (*v != "7") throw ToolUsageError("--digits takes 7, the workstation's 7 significant digits, not '" + *v + "'");
    r.csv.workstationDigits = true;
  }
  r.csv.leadIn = line.has("--lead-in");
  r.png = line.has("--png");
  r.svg = line.has("--svg");
  r.light = line.has("--light");
  if (const auto v = line.last("--scale")) {
    r.scale = wholeNumberValue("--scale", *v, 1, kLargestScale);
    // Marks --scale as given, so that the checks below also catch --scale 1.
    r.scaled = true;
  }
  if (const auto v = line.last("--size")) r.size = sizeValue(*v);
  if (const auto v = line.last("--line-width")) r.lineWidth = lineWidthValue(*v);

  // A picture file has one size and the screen's two colours; an option
  // for an image without --png or --svg would be lost silently.
  if (r.svg && r.png) throw ToolUsageError("--svg and --png are two forms of the chart: give one");
  // Asked before the test for --png: with --svg and --scale, advice to add --png would lead
  // straight into the clash refused above.
  if (r.scaled && r.svg) throw ToolUsageError("--scale multiplies the screen's pixels in a PNG image; an SVG takes --size");
  if (r.scaled && !r.png) throw ToolUsageError("--scale is for a PNG image: give --png too");
  if (r.scaled && r.size) throw ToolUsageError("--scale and --size both set the image's size: give one");
  if (r.size && !r.png && !r.svg) throw ToolUsageError("--size is for an image: give --png or --svg too");
  if (r.light && !r.png && !r.svg) throw ToolUsageError("--light is for an image: give --png or --svg too");
  // A size without an image was refused above, so a size here means --png or --svg is given too. A
  // PNG at the screen's size, scaled or not, takes no line width.
  if (r.lineWidth && !r.svg && !r.size)
    throw ToolUsageError("--line-width is for an image drawn at its own size: give --svg, or --png with --size");
  if (r.days.daysBack && r.days.from) throw ToolUsageError("--days-back and --from both choose the first day; give one");
  return r;
}

// The two files of import, append, export and png.
void needTwoFiles(ToolCommand c, const CommandLine& line) {
  if (line.words.size() == 2) return;
  const bool append = c == ToolCommand::Append;
  throw ToolUsageError(line.words.size() < 2
                           ? (append ? "a data file and a file of new days are needed"
                                     : "an input and an output file are needed")
                           : (append ? "only a data file and a file of new days are taken"
                                     : "only an input and an output file are taken"));
}

void runRequest(ToolCommand c, const CommandLine& line, std::ostream& out, const ToolReport& report) {
  const std::vector<std::string>& files = line.words;
  const bool force = line.has("--force");
  switch (c) {
    case ToolCommand::Import: {
      needTwoFiles(c, line);
      // The members are filled by position, so this order must match the struct's. csvOptions
      // throws here on a bad value, before importCommand starts.
      const ImportRequest r{files[0], files[1], line.last("--breadth").value_or(""), csvOptions(line), force};
      importCommand(r, report);
      return;
    }
    case ToolCommand::Append: {
      needTwoFiles(c, line);
      const AppendRequest r{files[0], files[1], line.last("--breadth").value_or(""), csvOptions(line),
                            line.has("--replace")};
      appendCommand(r, report);
      return;
    }
    case ToolCommand::Export: {
      needTwoFiles(c, line);
      const ExportRequest r{files[0], files[1], stretchOption(line), line.has("--in-2000s"), force};
      exportCommand(r, report);
      return;
    }
    case ToolCommand::Png:
      needTwoFiles(c, line);
      pngCommand(files[0], files[1], line.has("--native") ? PngScale::Native : PngScale::Doubled, force, report);
      return;
    case ToolCommand::Series:
    case ToolCommand::Chart:
      indicatorCommand(indicatorRequest(c, line), out, report);
      return;
    case ToolCommand::Program: break;
  }
}

int runCommand(ToolCommand c, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const std::string_view name = commandName(c);
  const std::string prefix = std::string(kProgram) + " " + std::string(name) + ": ";
  // Parsing lies inside the try as well, so a usage fault thrown while reading the options gets
  // the same wording and exit code as one found in a request.
  try {
    const CommandLine line = parseCommandLine(c, args);
    // Help is answered before runRequest, so the files a command needs may be missing.
    if (line.help) {
      out << helpOf(c);
      return kExitDone;
    }
    ToolReport report;
    // --quiet holds back the summary and the notes; warnings are set outside the test and faults
    // are written in the catches below, so both are still shown.
    if (!line.has("--quiet")) {
      report.summary = [&](const std::string& s) { err << prefix << s << '\n'; };
      report.note = [&](const std::string& s) { err << prefix << "note: " << s << '\n'; };
    }
    report.warning = [&](const std::string& s) { err << prefix << "warning: " << s << '\n'; };
    runRequest(c, line, out, report);
  } catch (const ToolUsageError& e) {
    // The catches go from the particular to the general: std::exception has to stay last, or it
    // would take bad_alloc and other types derived from it before their own catch.
    return usageError(err, name, e.what());
  } catch (const AnswerError& e) {
    return usageError(err, name, e.what());
  } catch (const ToolFailure& e) {
    for (const std::string& d : e.details) err << prefix << d << '\n';
    err << prefix << e.what() << '\n';
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    err << prefix << "out of memory\n";
    return kExitBadInput;
  } catch (const std::exception& e) {
    // A dialogue that asked what the catalogue row does not list.
    err << prefix << "internal error: " << e.what() << '\n';
    return kExitBadInput;
  }
  return kExitDone;
}

}  // namespace

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usageError(err, {}, "a command is needed: " + commandNames());
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    out << toolHelp();
    return kExitDone;
  }
  if (first == "--version") {
    out << kProgram << ' ' << QV_VERSION << '\n';
    return kExitDone;
  }
  if (first == "help") {
    // The size is tested first, so args[1] is read when it exists. "help help" gives the general
    // help, as help is no ToolCommand that commandNamed could find.
    if (args.size() == 1 || (args.size() == 2 && args[1] == "help")) {
      out << toolHelp();
      return kExitDone;
    }
    // args holds two words or more here. A known command with further words, as in "help import
    // export", still falls to the usage message.
    if (const std::optional<ToolCommand> c = commandNamed(args[1]); c && args.size() == 2) {
      out << helpOf(*c);
      return kExitDone;
    }
    return usageError(err, {}, "help takes one command: " + commandNames());
  }
  const std::optional<ToolCommand> c = commandNamed(first);
  if (!c) {
    if (!first.empty() && first[0] == '-') return usageError(err, {}, "unknown option '" + first + "'");
    return usageError(err, {}, "unknown command '" + first + "'; the commands are " + commandNames());
  }
  // The span leaves out the command's name and borrows from args, which outlives the call.
  return runCommand(*c, std::span<const std::string>(args).subspan(1), out, err);
}

}  // namespace qv
