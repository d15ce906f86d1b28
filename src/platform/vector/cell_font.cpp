// FreeType: one library and one face for the life of the font.
#include "platform/vector/cell_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace qv {

namespace {

// Monospaced outline fonts of Debian's font packages, best first.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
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

void CellFont::setSize(float pixels) {
  FT_Set_Char_Size(faces_->face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64.0f)), 72, 72);
  // The height of "H" as rendered, so digits and capitals sit in the cell's middle.
  faces_->capHeight = pixels * 0.73f;
  if (FT_Load_Char(faces_->face, 'H', FT_LOAD_RENDER) == 0)
    faces_->capHeight = static_cast<float>(faces_->face->glyph->bitmap_top);
  faces_->advance = pixels * 0.6f;
  if (FT_Load_Char(faces_->face, '0', FT_LOAD_DEFAULT) == 0)
    faces_->advance = static_cast<float>(faces_->face->glyph->advance.x) / 64.0f;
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
