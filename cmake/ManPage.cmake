# Fills in one man page and compresses it as man-db and Debian expect:
#   cmake -DIN=page.1.in -DOUT=page.1 -DVERSION=1.0.0 -DDATE=2026-01-01
#         -DDOCDIR=/usr/share/doc/quorvante -P ManPage.cmake
# writes OUT and OUT.gz. Run at build time for the build tree's copy and
# again at install time, so the pages name the documentation directory of
# the prefix actually installed to.
set(PROJECT_VERSION "${VERSION}")
set(QV_MAN_DATE "${DATE}")
set(QV_DOC_DIR "${DOCDIR}")
configure_file("${IN}" "${OUT}" @ONLY)
# -n: no name or time stamp inside, so the same page gives the same bytes.
execute_process(COMMAND gzip -9 -n -c "${OUT}" OUTPUT_FILE "${OUT}.gz" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip -9 -n -c ${OUT} failed")
endif()
