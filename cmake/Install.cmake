# What `cmake --install` puts under the prefix: the two programs, their man
# pages, the documentation with the sample data, and the shell completion.
# Nothing installed refers back to the source or build tree (the font is
# compiled into the programs).
include(GNUInstallDirs)

install(TARGETS quorvante quorvante-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages: the version, date and documentation directory filled in, then
# compressed as man-db and Debian expect.
string(TIMESTAMP QV_MAN_DATE "%Y-%m-%d" UTC)  # honours SOURCE_DATE_EPOCH
set(QV_MAN_PAGES quorvante.1 quorvante-tool.1)
set(qv_man_outputs)
foreach(page ${QV_MAN_PAGES})
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_BINARY_DIR}/man/${page} -DOUT=${CMAKE_BINARY_DIR}/man/${page}.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page} ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    COMMENT "Compressing man page ${page}"
    VERBATIM)
  list(APPEND qv_man_outputs ${CMAKE_BINARY_DIR}/man/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(qv_man_pages ALL DEPENDS ${qv_man_outputs})

install(FILES README.md docs/indicators.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/DJ.PRN data/sample.csv data/SOURCES.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Where bash-completion looks for a command's completion by its name.
install(FILES completion/quorvante-tool.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quorvante-tool)
