// TerminalPresenter: shows the screen model on a terminal. Text (and the
// graphics screen on terminals without pictures) as character cells, sending
// only the cells that changed since the last frame; the graphics screen as
// a picture by kitty graphics or sixel where the terminal offers them,
// fitted into the window's pixels (picture_layout.h), and after that only
// the terminal cells that show changed raster cells (picture_patches.h).
// A terminal of 24 rows shows 24 of the 25 rows (cell_output.h says which).
// At most one frame every 16 ms from plain changes (about 60 a second); a
// key echo or a question draws at once. Each frame is one write, wrapped in
// synchronized output where the terminal has it. The model is the truth, so
// any frame may be skipped and everything can be drawn again from it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/common/byte_sink.h"
#include "platform/presenters/cell_output.h"
#include "platform/presenters/graphics_profile.h"
#include "platform/presenters/picture_layout.h"
#include "platform/presenters/picture_patches.h"
#include "platform/screen/bitmap.h"
#include "platform/screen/presenter.h"

namespace qv {

class TerminalPresenter : public Presenter {
 public:
  using Clock = std::function<int64_t()>;  // milliseconds, steady
  static constexpr int64_t kFrameIntervalMs = 16;
  // Kitty patches placed over one whole picture before it is sent afresh
  // (each is an image the terminal keeps until the chart ends).
  static constexpr int kMaxKittyPatches = 400;
  // Unchanged cells between changed ones along a row that may be repainted
  // with them rather than skipped.
  static constexpr int kMaxJoinedGap = 3;

  TerminalPresenter(TerminalPort& port, GraphicsProfile profile, Clock clock = {});

  void changed(const ScreenModel& m) override;
  bool frameDue() const override { return clock_() - lastFrameMs_ >= kFrameIntervalMs; }
  void echoed(const ScreenModel& m) override { draw(m); }
  void awaitingAnswer(const ScreenModel& m) override { draw(m); }
  void answerRead(const ScreenModel& m, std::string_view) override;
  void bell() override { port_.write("\a"); }
  void finish(const ScreenModel& m) override;

  // Takes note of a resize or a resume, and draws what is owed.
  void refresh();
  // The terminal cannot show the dialogue (fewer than 80 columns or 24 rows):
  // a notice is shown instead of the screen.
  bool tooSmall() const { return tooSmall_; }
  // Bytes the terminal needs on any exit to undo what this presenter set up.
  std::string exitSequence() const;

  const GraphicsProfile& profile() const { return profile_; }
  const PictureLayout& layout() const { return layout_; }
  uint64_t framesWritten() const { return frames_; }
  uint64_t bytesWritten() const { return bytes_; }

 private:
  enum class Display { None, Cells, Image };
  void draw(const ScreenModel& m);
  void takeTerminalEvents();
  void fit();
  void drawNotice(std::string& out);
  void drawCells(std::string& out, const ScreenModel& m);
  void drawImage(std::string& out, const ScreenModel& m);
  std::string wholePicture();
  std::string patches(const ChangedCells& changed, CursorTrack& cursorAfter);
  std::string patchesJoined(std::vector<CellBlock> blocks, CursorTrack& cursor, int& placed);
  CursorTrack sixelCursorAfter(const CellBlock& block, const PixelBox& pixels) const;
  void leaveImage(std::string& out);
  void placeCursor(std::string& out, const ScreenModel& m);
  bool drawsCursor() const;
  bool sendsChangesOnly() const;

  TerminalPort& port_;
  GraphicsProfile profile_;
  Clock clock_;
  TerminalSize size_;
  PictureLayout layout_;
  bool tooSmall_ = false;
  bool showingNotice_ = false;

  const ScreenModel* last_ = nullptr;
  bool pending_ = true;  // nothing drawn yet
  uint64_t drawnGeneration_ = 0;
  int64_t lastFrameMs_ = INT64_MIN / 2;

  Display shown_ = Display::None;
  bool imageOnScreen_ = false;  // a picture mode to undo when leaving
  CellFrame sentCells_{};       // as the terminal shows them: row 0 is terminal row 1
  bool cellsValid_ = false;
  int sentTopRow_ = 1;          // the model row on terminal row 1
  ScreenImage sentImage_;
  bool imageValid_ = false;
  Bitmap scaled_;               // the picture as the terminal shows it
  // Where a repaint may send only the pixels that change (a terminal that
  // shows earlier pictures under unpainted pixels, its colours kept): the
  // picture as shown before the frame being drawn, and the register white is in.
  Bitmap before_;
  int whiteRegister_ = 1;
  size_t wholePictureBytes_ = 0;
  int kittyPatches_ = 0;        // placed over the current whole picture
  CursorTrack cursor_;
  std::optional<bool> cursorVisible_;

  uint64_t frames_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace qv
