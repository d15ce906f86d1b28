// FreeType: one library and one face for the life of the font.
#include "platform/vector/cell_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace qv {

namespace {

// Bold monospaced outline fonts of Debian's font packages, best first: the
// screen's glyphs are heavy, and bold labels stay legible over a chart.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf",
};

}  // namespace

struct CellFont::Faces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float capHeight = 0.0f;
  float advance = 0.0f;
  ~Faces() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

CellFont::CellFont(std::unique_ptr<Faces> f) : faces_(std::move(f)) {}
CellFont::~CellFont() = default;

std::unique_ptr<CellFont> CellFont::open(std::string* tried) {
  auto faces = std::make_unique<Faces>();
  if (FT_Init_FreeType(&faces->library) != 0) return nullptr;
  for (const char* file : kFontFiles) {
    if (FT_New_Face(faces->library, file, 0, &faces->face) == 0) return std::unique_ptr<CellFont>(new CellFont(std::move(faces)));
    faces->face = nullptr;
    if (tried != nullptr) *tried += (tried->empty() ? "" : ", ") + std::string(file);
  }
  return nullptr;
}

void CellFont::setSize(float pixels, float stretch) {
  FT_Face face = faces_->face;
  FT_Set_Transform(face, nullptr, nullptr);
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64.0f)), 72, 72);
  // The height of "H" as rendered, so digits and capitals sit in the cell's
  // middle, and the advance of "0" before any widening.
  faces_->capHeight = pixels * 0.73f;
  if (FT_Load_Char(face, 'H', FT_LOAD_RENDER) == 0) faces_->capHeight = static_cast<float>(face->glyph->bitmap_top);
  faces_->advance = pixels * 0.6f;
  if (FT_Load_Char(face, '0', FT_LOAD_DEFAULT) == 0) faces_->advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
  if (stretch != 1.0f) {
    FT_Matrix widen{static_cast<FT_Fixed>(std::lround(stretch * 65536.0f)), 0, 0, 0x10000};
    FT_Set_Transform(face, &widen, nullptr);
  }
}

float CellFont::capHeight() const { return faces_->capHeight; }
float CellFont::advance() const { return faces_->advance; }

bool CellFont::glyph(char32_t character, Glyph& out) {
  FT_Face face = faces_->face;
  if (FT_Get_Char_Index(face, character) == 0) return false;
  if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot g = face->glyph;
  if (g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out.left = g->bitmap_left;
  out.top = g->bitmap_top;
  out.width = static_cast<int>(g->bitmap.width);
  out.rows = static_cast<int>(g->bitmap.rows);
  out.pitch = g->bitmap.pitch;
  out.coverage = g->bitmap.buffer;
  out.advance = static_cast<float>(g->advance.x) / 64.0f;
  return true;
}

}  // namespace qv
