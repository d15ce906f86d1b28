// Test support: a session over scripted keys whose presenter keeps the text
// screen as it stood each time an answer was awaited, so dialogue tests can
// check screens that are cleared later.
#pragma once
#include <string>
#include <vector>

#include "support/scripted_keys.h"

namespace qv::test {

using TextScreen = std::vector<std::string>;  // rows 1..25 as [0..24], 80 cells each

// The characters shown: the text cells, or on the graphics screen the
// character shadow ('?' where a cell holds only pixels).
inline TextScreen textOf(const ScreenModel& m) {
  TextScreen rows;
  if (m.mode == ScreenMode::Graphics) {
    for (const auto& r : m.shadow) {
      std::string row;
      for (const auto& c : r) row += c.known ? static_cast<char>(c.ch) : '?';
      rows.push_back(row);
    }
    return rows;
  }
  for (const auto& r : m.text) rows.emplace_back(r.begin(), r.end());
  return rows;
}

class RecordingPresenter : public Presenter {
 public:
  void awaitingAnswer(const ScreenModel& m) override {
    screens.push_back(textOf(m));
    cursors.push_back({m.cursorRow, m.cursorColumn});
  }
  std::vector<TextScreen> screens;                 // one per question asked
  std::vector<std::pair<int, int>> cursors;        // where each answer was typed
};

struct RecordingSession : SessionOver<RecordingPresenter> {
  using SessionOver::SessionOver;

  // Row r (1..25) of the screen at question q (0-based), or of the screen now when q < 0.
  std::string row(int r, int q = -1) const {
    const TextScreen t = q < 0 ? textOf(screen.model()) : presenter.screens.at(static_cast<size_t>(q));
    return t.at(static_cast<size_t>(r - 1));
  }
  size_t questions() const { return presenter.screens.size(); }
};

// The text at (row, column) of a recorded row, `length` cells long.
inline std::string cells(const std::string& row, int column, size_t length) {
  return row.substr(static_cast<size_t>(column - 1), length);
}

}  // namespace qv::test
