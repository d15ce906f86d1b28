// Names of the back ends, for messages.
#include "platform/presenters/graphics_profile.h"

namespace qv {

std::string_view backendName(GraphicsBackend b) {
  switch (b) {
    case GraphicsBackend::Kitty: return "kitty graphics";
    case GraphicsBackend::Sixel: return "sixel";
    case GraphicsBackend::Unicode: return "Unicode braille";
  }
  return "?";
}

}  // namespace qv
