// The running counter of loading: drawn only when the presenter would show a
// frame at once, each drawing reaching the presenter as one change (so a
// frame shows the new count whole), and settled at the last count - also
// when reading stops with an error.
#include "core/running_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_menu.h"
#include "support/day_files.h"
#include "support/scripted_keys.h"

namespace qv {
namespace {

// Says a frame is due at every n-th question, and keeps row 11 as each
// change shows it.
class DueEvery : public Presenter {
 public:
  explicit DueEvery(int n = 1000000) : n_(n) {}
  bool frameDue() const override { return ++asked_ % n_ == 0; }
  void changed(const ScreenModel& m) override {
    const auto& r = m.text[10];
    rows.emplace_back(r.begin(), r.end());
  }
  void setEvery(int n) { n_ = n; }
  std::vector<std::string> rows;

 private:
  int n_;
  mutable int asked_ = 0;
};

struct Counted : test::SessionOver<DueEvery> {
  Counted() { presenter.setEvery(100); }
};

void drawCount(Console& c, int n) {
  c.printAt(11, 32);
  c.print("DATA NO:");
  c.printNumber(static_cast<float>(n));
  c.lineEnd();
}

std::string countRow(int n) {
  std::string row(31, ' ');
  row += "DATA NO: " + std::to_string(n) + " ";
  row.resize(80, ' ');
  return row;
}

TEST(RunningCount, DrawnWholeOnlyWhenAFrameIsDueAndSettledAtTheLastCount) {
  Counted r;
  RunningCount counter(r.console, drawCount);
  for (int n = 1; n <= 1000; ++n) counter.count(n);
  // One change per drawing, at the 100th, 200th ... question.
  ASSERT_EQ(r.presenter.rows.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(r.presenter.rows[i], countRow(100 * static_cast<int>(i + 1))) << i;
  counter.settle();
  EXPECT_EQ(r.presenter.rows.size(), 10u) << "1000 is shown already";
  for (int n = 1001; n <= 1005; ++n) counter.count(n);
  counter.settle();
  ASSERT_EQ(r.presenter.rows.size(), 11u);
  EXPECT_EQ(r.presenter.rows.back(), countRow(1005));
  EXPECT_EQ(r.screen.cursorRow(), 12);
  EXPECT_EQ(r.screen.cursorColumn(), 1);
}

TEST(RunningCount, NothingCountedDrawsNothing) {
  Counted r;
  RunningCount counter(r.console, drawCount);
  counter.settle();
  EXPECT_TRUE(r.presenter.rows.empty());
}

// Start-up's loading: the frames show rising counts, each whole; the screen
// ends with the count of the file's days, or of the days read before a day
// that ends early.
TEST(LoadShowingDayCount, FramesShowWholeRisingCountsAndTheScreenEndsWithTheLast) {
  const std::string whole = test::sampleDataFile(3000);
  const std::string cut = test::sampleDayLines(1, 3000) + " 803001 \r\n 5 \r\n\x1A";
  for (const std::string* file : {&whole, &cut}) {
    test::SessionOver<DueEvery> r;
    r.presenter.setEvery(2);
    try {
      loadShowingDayCount(r.session, std::string(*file));
      EXPECT_EQ(file, &whole);
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(file, &cut);
      EXPECT_EQ(e.message, "Input past end");
    }
    ASSERT_GE(r.presenter.rows.size(), 2u);
    int last = 0;
    for (const std::string& row : r.presenter.rows) {
      const int n = std::stoi(row.substr(40));
      EXPECT_GT(n, last);
      EXPECT_EQ(row, countRow(n));
      last = n;
    }
    EXPECT_EQ(last, 3000);
    EXPECT_EQ(r.screen.cursorRow(), 12);
  }
}

}  // namespace
}  // namespace qv
