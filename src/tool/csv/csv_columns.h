// The six fields of a day and the column names that stand for them in
// downloads ("Adj Close" is not the close; "Issues Advancing" and "NYSE Adv"
// are the advances).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum Field { kDate, kHigh, kLow, kClose, kAdvances, kDeclines, kFieldCount };

inline constexpr std::array<const char*, kFieldCount> kFieldNames = {"date", "high", "low", "close", "advances", "declines"};

// A column name reduced to its letters and digits in lower case, so "Adj
// Close", "adj_close" and "AdjClose" are one name.
std::string headerKey(std::string_view name);

// The field a column name stands for; nullopt for every other column
// ("Open", "Volume", "Adj Close", unchanged issues, ...), which is ignored.
std::optional<Field> fieldOfHeader(std::string_view name);

// A field named on the command line: exactly one of kFieldNames, any case.
std::optional<Field> fieldOfName(std::string_view name);

// The column names besides the field's own that are taken for it, for
// messages ("advancing", "advancers", "adv", ...).
std::string_view otherSpellings(Field f);

}  // namespace qv
