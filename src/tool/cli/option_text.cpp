// The option table said three ways: the help's option lines, the man page's
// .TP entries, and the lists the bash completion works from.
#include "tool/cli/option_text.h"

#include <stdexcept>
#include <vector>

#include "chart/catalogue.h"
#include "tool/indicators/breadth_lines.h"

namespace qv {

namespace {

constexpr size_t kHelpWidth = 80;
constexpr std::string_view kNoBreakSpace = "\u00a0";

// The columns a text takes on the screen: a no-break space is one.
size_t shownWidth(std::string_view s) {
  size_t n = 0;
  // Each step counts one column and moves past a whole no-break space, two bytes in UTF-8, or a
  // single byte. An "a", a no-break space and a "b" are four bytes but three columns. Another
  // character of several bytes would count a column for each byte.
  for (size_t at = 0; at < s.size(); ++n) at += s.compare(at, kNoBreakSpace.size(), kNoBreakSpace) == 0 ? kNoBreakSpace.size() : 1;
  return n;
}

std::string withPlainSpaces(std::string s) {
  // wrapInto breaks at the plain blank alone, so a no-break space holds two words together until
  // their line is finished; it becomes a blank here, when the line can no longer be broken.
  for (size_t at = s.find(kNoBreakSpace); at != std::string::npos; at = s.find(kNoBreakSpace, at + 1))
    s.replace(at, kNoBreakSpace.size(), " ");
  return s;
}

std::string helpTag(const OptionRow& r) {
  // Without a short name six blanks stand in for "  -o, ", which is 2 + 1 + 1 + 2 characters, so
  // the long names line up.
  std::string s = r.shortName != 0 ? std::string("  -") + r.shortName + ", " : std::string(6, ' ');
  s += r.name;
  if (!r.value.empty()) s += " " + std::string(r.value);
  return s;
}

// `text` filled into lines from `column` on, the first continuing `line`.
void wrapInto(std::string& out, std::string line, std::string_view text, size_t column) {
  size_t width = shownWidth(line);
  bool lineHasWord = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The 1 is the blank before the word: at width 75 a word of 4 columns ends at 80 and stays,
    // one of 5 goes to the next line. The first word of a line is placed whatever its length, or
    // an overlong one would leave a line without text before it.
    if (lineHasWord && width + 1 + shownWidth(word) > kHelpWidth) {
      out += withPlainSpaces(line) + "\n";
      line.assign(column, ' ');
      width = column;
      lineHasWord = false;
    }
    if (lineHasWord) {
      line += ' ';
      ++width;
    }
    line += word;
    width += shownWidth(word);
    lineHasWord = true;
  }
  out += withPlainSpaces(line) + "\n";
}

// roff's minus for every hyphen of an option's name.
std::string roffText(std::string_view s) {
  std::string r;
  for (char c : s) {
    if (c == '-') r += '\\';
    r += c;
  }
  return r;
}

// "\fB\-\-column\fP \fIFIELD\fP\fB=\fP\fINAME\fP": the option bold, the
// names of its value in capitals italic, what is typed as it stands bold.
std::string manTag(const OptionRow& r) {
  std::string s;
  if (r.shortName != 0) s += std::string("\\fB\\-") + r.shortName + "\\fP, ";
  s += "\\fB" + roffText(r.name) + "\\fP";
  if (r.value.empty()) return s;
  s += ' ';
  size_t at = 0;
  while (at < r.value.size()) {
    // The value is cut into runs of capitals and of other characters. The character at `at`
    // belongs to its own run, so end moves on by at least one and the loop comes to an end.
    const bool name = r.value[at] >= 'A' && r.value[at] <= 'Z';
    size_t end = at;
    while (end < r.value.size() && (r.value[end] >= 'A' && r.value[end] <= 'Z') == name) ++end;
    s += (name ? "\\fI" : "\\fB") + roffText(r.value.substr(at, end - at)) + "\\fP";
    at = end;
  }
  return s;
}

// The command whose section describes a shared row in full: the first that
// takes it.
ToolCommand describedIn(const OptionRow& r) {
  // toolCommands() leaves Program out, so a row taken by Program alone matches nothing here and
  // falls to the return below, which lets manOptionEntries describe it in full under Program.
  for (ToolCommand c : toolCommands())
    if ((r.commands & commandBit(c)) != 0) return c;
  return ToolCommand::Program;
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// The names of a command's options (its long ones), those that take a
// value (both spellings) and those whose value is a file name.
struct CompletionLists {
  std::vector<std::string> options, valued, fileValued;
};

CompletionLists completionLists(ToolCommand c) {
  CompletionLists l;
  for (const OptionRow* r : commandOptions(c)) {
    l.options.emplace_back(r->name);
    if (r->value.empty()) continue;
    std::vector<std::string> spellings;
    if (r->shortName != 0) spellings.push_back(std::string("-") + r->shortName);
    spellings.emplace_back(r->name);
    l.valued.insert(l.valued.end(), spellings.begin(), spellings.end());
    if (r->completion == ValueCompletion::FileName)
      l.fileValued.insert(l.fileValued.end(), spellings.begin(), spellings.end());
  }
  return l;
}

std::string completionArms() {
  std::string s;
  for (ToolCommand c : toolCommands()) {
    const CompletionLists l = completionLists(c);
    s += "        " + std::string(commandName(c)) + ")\n";
    s += "            options=\"" + joined(l.options) + "\"\n";
    s += "            valued=\"" + joined(l.valued) + "\"\n";
    s += "            file_valued=\"" + joined(l.fileValued) + "\"\n";
    s += "            ;;\n";
  }
  return s;
}

std::string wordArms() {
  std::string s;
  std::vector<std::string_view> done;
  for (const OptionRow& r : optionRows()) {
    if (r.completion != ValueCompletion::Words) continue;
    bool seen = false;
    for (std::string_view d : done) seen = seen || d == r.name;
    // The table can hold several rows of one name for different commands. A shell case runs the
    // first arm that matches, so the first row's words serve for them all.
    if (seen) continue;
    done.push_back(r.name);
    s += "        " + std::string(r.name) + ")\n";
    // The words stand between double quotes in the script, so a double quote among them would end
    // the string and a dollar sign would be expanded by the shell.
    s += "            COMPREPLY=($(compgen -W \"" + std::string(r.words) + "\" -- \"$cur\"))\n";
    s += "            return\n";
    s += "            ;;\n";
  }
  return s;
}

std::string markText(std::string_view key) {
  constexpr std::string_view kOptions = "options:";
  if (key.starts_with(kOptions)) {
    const std::string_view name = key.substr(kOptions.size());
    if (name == commandName(ToolCommand::Program)) return manOptionEntries(ToolCommand::Program);
    for (ToolCommand c : toolCommands())
      if (commandName(c) == name) return manOptionEntries(c);
  } else if (key == "commands") {
    std::vector<std::string> names;
    for (ToolCommand c : toolCommands()) names.emplace_back(commandName(c));
    // help is handled in runTool and has no ToolCommand, so it is added by hand.
    names.emplace_back("help");
    return joined(names);
  } else if (key == "program-options") {
    return joined(completionLists(ToolCommand::Program).options);
  } else if (key == "indicators") {
    std::vector<std::string> numbers;
    for (const IndicatorEntry& e : indicatorCatalogue()) numbers.push_back(std::to_string(e.number));
    return joined(numbers);
  } else if (key == "lines") {
    std::vector<std::string> names;
    for (const BreadthLineEntry& e : breadthLineEntries()) names.emplace_back(e.name);
    return joined(names);
  } else if (key == "command-options") {
    return completionArms();
  } else if (key == "option-words") {
    return wordArms();
  }
  // An options: key with an unknown command also ends up here, since its branch returns nothing
  // without a match.
  throw std::invalid_argument("no mark @tool:" + std::string(key) + "@");
}

}  // namespace

std::string optionLines(ToolCommand command, std::initializer_list<OptionGroup> groups, size_t column) {
  std::string out;
  for (OptionGroup g : groups) {
    for (const OptionRow* r : commandOptions(command)) {
      if (r->group != g) continue;
      std::string line = helpTag(*r);
      // Two blanks must part the option from its text. With column 30 a tag of 28 characters stays
      // on the line; one of 29 gets its own, and the emptied line is then padded to the column.
      if (line.size() + 2 > column) {
        out += line + "\n";
        line.clear();
      }
      line.resize(column, ' ');
      wrapInto(out, line, r->help, column);
    }
  }
  return out;
}

std::string manOptionEntries(ToolCommand command) {
  std::string out;
  const std::vector<const OptionRow*> rows = commandOptions(command);
  // Both branches must move i on: the first steps over one row, and the run below begins with r
  // itself, which passes its own tests.
  for (size_t i = 0; i < rows.size();) {
    const OptionRow& r = *rows[i];
    const ToolCommand home = describedIn(r);
    if (home == command || r.manInEach) {
      // .TP takes the one line after it as the tag and sets what follows as the indented text, so
      // manTag must hold no line break.
      out += ".TP\n" + manTag(r) + "\n" + std::string(r.man) + "\n";
      ++i;
      continue;
    }
    // Rows described in another command's section, one entry for each run
    // of them in a group.
    std::string tags;
    for (; i < rows.size() && rows[i]->group == r.group && !rows[i]->manInEach && describedIn(*rows[i]) == home; ++i)
      tags += (tags.empty() ? "" : ", ") + manTag(*rows[i]);
    const std::string_view phrase = groupPhrase(r.group);
    // .BR sets its arguments bold and roman by turns with no blank between, so the command's name
    // is bold and the full stop plain. It needs a line of its own, as a roff request counts at the
    // start of a line.
    out += ".TP\n" + tags + "\n" + (phrase.empty() ? std::string("As for") : std::string(phrase) + ", as for") +
           "\n.BR " + std::string(commandName(home)) + " .\n";
  }
  return out;
}

std::string fillToolMarks(std::string_view text) {
  constexpr std::string_view kOpen = "@tool:";
  std::string out;
  size_t at = 0;
  // The search goes on from `at`, past the mark in the source text, so what a mark was filled with
  // is not searched for marks itself.
  for (size_t mark = text.find(kOpen); mark != std::string_view::npos; mark = text.find(kOpen, at)) {
    const size_t end = text.find('@', mark + kOpen.size());
    if (end == std::string_view::npos) throw std::invalid_argument("a mark @tool: is left open");
    out += text.substr(at, mark - at);
    std::string filled = markText(text.substr(mark + kOpen.size(), end - mark - kOpen.size()));
    at = end + 1;
    // A mark on a line of its own gives whole lines.
    if (!filled.empty() && filled.back() == '\n' && at < text.size() && text[at] == '\n') ++at;
    out += filled;
  }
  out += text.substr(at);
  return out;
}

}  // namespace qv
