// Column names. Breadth columns come with many spellings: the exchange's
// name before them ("NYSE Adv"), "issues" before or after ("Issues
// Advancing", "Advancing Issues"), short forms ("Adv", "Decl"). Those parts
// are taken off before the name is looked up.
#include "tool/csv/csv_columns.h"

#include <algorithm>

namespace qv {

namespace {

// substr cuts the length to what is there, so a name shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// The size test must come first: with a longer suffix the unsigned subtraction would wrap and
// substr would throw.
bool endsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

// "nyseadvancingissues" -> "advancing".
std::string breadthCore(std::string key) {
  // At most one exchange is taken off, and never the whole key: a column named just "NYSE" stays
  // "nyse". It goes before the words below, so that "nyseissuesadvancing" has "issues" in front
  // when they are tried.
  for (std::string_view exchange : {"nyse", "nasdaq", "amex"})
    if (startsWith(key, exchange) && key.size() > exchange.size()) {
      key.erase(0, exchange.size());
      break;
    }
  // Each word comes off one end only, the front being tried first, and again not when it is the
  // whole key.
  for (std::string_view word : {"issues", "stocks"}) {
    if (startsWith(key, word) && key.size() > word.size()) key.erase(0, word.size());
    else if (endsWith(key, word) && key.size() > word.size()) key.erase(key.size() - word.size());
  }
  return key;
}

template <size_t N>
bool oneOf(std::string_view key, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

// Entries in these lists must be in headerKey's form, lower case without blanks or signs;
// "close/last" is listed as "closelast". Any other form would never match.
constexpr std::array<std::string_view, 6> kDateNames = {"date", "day", "tradedate", "tradingdate", "timestamp", "datetime"};
constexpr std::array<std::string_view, 3> kHighNames = {"high", "highprice", "dayhigh"};
constexpr std::array<std::string_view, 3> kLowNames = {"low", "lowprice", "daylow"};
constexpr std::array<std::string_view, 4> kCloseNames = {"close", "closeprice", "closingprice", "closelast"};
constexpr std::array<std::string_view, 7> kAdvanceNames = {"advances", "advancing", "advancers", "advance",
                                                           "adv", "advs", "advanced"};
constexpr std::array<std::string_view, 8> kDeclineNames = {"declines", "declining", "decliners", "decline",
                                                           "decl", "decls", "dec", "declined"};

}  // namespace

// Only ASCII letters and digits survive, whatever the locale. A name without any gives an empty
// key, which matches no field.
std::string headerKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') key += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
  }
  return key;
}

// Prices are looked up by the whole key, and only breadth names are stripped: "NYSE Adv" is the
// advances, but "NYSE High" is no field. Matches are exact, so "adjclose" is not taken for the
// close.
std::optional<Field> fieldOfHeader(std::string_view name) {
  const std::string k = headerKey(name);
  if (oneOf(k, kDateNames)) return kDate;
  if (oneOf(k, kHighNames)) return kHigh;
  if (oneOf(k, kLowNames)) return kLow;
  if (oneOf(k, kCloseNames)) return kClose;
  const std::string core = breadthCore(k);
  if (oneOf(core, kAdvanceNames)) return kAdvances;
  if (oneOf(core, kDeclineNames)) return kDeclines;
  return std::nullopt;
}

// Needs kFieldNames in the order of the enum. Other spellings fail here: "adv" gives nullopt.
std::optional<Field> fieldOfName(std::string_view name) {
  const std::string k = headerKey(name);
  for (int f = kDate; f < kFieldCount; ++f)
    if (k == kFieldNames[static_cast<size_t>(f)]) return static_cast<Field>(f);
  return std::nullopt;
}

// Typed by hand as a selection from the lists above, so a new spelling does not appear in messages
// by itself.
std::string_view otherSpellings(Field f) {
  switch (f) {
    case kDate: return "\"day\", \"trade date\", \"timestamp\"";
    case kHigh: return "\"high price\"";
    case kLow: return "\"low price\"";
    case kClose: return "\"close price\", \"close/last\"";
    case kAdvances: return "\"advancing\", \"advancers\", \"adv\", \"advancing issues\", \"issues advancing\", \"NYSE adv\"";
    case kDeclines: return "\"declining\", \"decliners\", \"decl\", \"dec\", \"declining issues\", \"issues declining\", \"NYSE decl\"";
    case kFieldCount: break;
  }
  return "";
}

}  // namespace qv
