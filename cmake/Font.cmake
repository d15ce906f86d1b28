# The 8x8 glyph table is generated at build time from the public-domain
# console font shipped by console-setup-linux (code page 437 -> Unicode -> glyph).
set(QV_FONT_PSF "/usr/share/consolefonts/Uni1-VGA8.psf.gz" CACHE FILEPATH "8x8 PSF console font")
if(NOT EXISTS "${QV_FONT_PSF}")
  message(FATAL_ERROR "Font ${QV_FONT_PSF} not found: install console-setup-linux (scripts/install-deps)")
endif()
