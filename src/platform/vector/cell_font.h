// An outline font for the text of a chart drawn at another resolution:
// a bold monospaced font where Debian keeps it (DejaVu Sans Mono first), rendered
// through FreeType at any pixel size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class CellFont {
 public:
  // Each glyph's coverage (0..255), `rows` x `width`, its top left at
  // (left, -top) from the pen on the baseline.
  struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int pitch = 0;
    const uint8_t* coverage = nullptr;
    float advance = 0.0f;
  };

  // The first of the known monospaced fonts that opens; nullptr when none
  // does (`tried` then names where it looked).
  static std::unique_ptr<CellFont> open(std::string* tried = nullptr);
  ~CellFont();
  CellFont(const CellFont&) = delete;
  CellFont& operator=(const CellFont&) = delete;

  // `pixels` high, widened `stretch` times.
  void setSize(float pixels, float stretch);
  float capHeight() const;  // at the size set
  float advance() const;    // from one letter to the next, unwidened, at the size set
  // The glyph of one character at the size set, valid until the next call;
  // false when the font cannot render it.
  bool glyph(char32_t character, Glyph& out);

 private:
  struct Faces;
  explicit CellFont(std::unique_ptr<Faces> f);
  std::unique_ptr<Faces> faces_;
};

}  // namespace qv
