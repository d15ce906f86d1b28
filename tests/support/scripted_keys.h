// Test support: a key source that types queued answer lines, and a screen
// bundle (Screen + Console + Session) with no presenter.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/session.h"
#include "platform/common/key.h"
#include "platform/common/program_end.h"
#include "platform/screen/screen.h"

namespace qv::test {

class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(const std::vector<std::string>& lines) {
    for (const auto& l : lines) typeLine(l);
  }
  // Types the characters of `line` and then Enter.
  void typeLine(const std::string& line) {
    for (unsigned char c : line) keys_.push_back(Key{Key::Kind::Char, c});
    keys_.push_back(Key{Key::Kind::Enter, 0});
  }
  void press(Key k) { keys_.push_back(k); }
  Key nextKey() override {
    if (keys_.empty()) throw ProgramEnd{EndReason::EndOfInput, {}};
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  size_t pending() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

// Screen, Console and Session wired together over scripted keys, shown by
// a presenter of the test's choice.
template <class P>
struct SessionOver {
  explicit SessionOver(const std::vector<std::string>& lines = {}) : keys(lines) {}
  ScriptedKeys keys;
  P presenter;
  Screen screen{keys, presenter};
  Console console{screen};
  Session session{console};
};

// The same with no presenter.
struct Harness : SessionOver<NullPresenter> {
  using SessionOver::SessionOver;

  // Row `row` (1..25) of the text screen as a string of its 80 cells.
  std::string row(int r) const {
    const auto& cells = screen.model().text[static_cast<size_t>(r - 1)];
    return std::string(cells.begin(), cells.end());
  }
  // Row `row` of the graphics screen's character shadow ('?' for pixel-only cells).
  std::string shadowRow(int r) const {
    std::string out;
    for (const auto& c : screen.model().shadow[static_cast<size_t>(r - 1)]) out += c.known ? static_cast<char>(c.ch) : '?';
    return out;
  }
};

}  // namespace qv::test
