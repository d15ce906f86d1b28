# What `cmake --install` puts under the prefix: the two programs, their man
# pages, the documentation with the sample data, and the shell completion.
# Nothing installed refers back to the source or build tree (the font is
# compiled into the programs).
include(GNUInstallDirs)

install(TARGETS quorvante quorvante-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages, filled in (version, date, documentation directory) and
# compressed by cmake/ManPage.cmake. The build tree's copy, which the tests
# check, names the configured prefix; installing fills them in again for the
# prefix installed to (cmake --install --prefix, CPack's /usr).
string(TIMESTAMP QV_MAN_DATE "%Y-%m-%d" UTC)  # honours SOURCE_DATE_EPOCH

# quorvante-tool's option entries (in its man page) and its bash completion
# are made from the option table it parses by: qv_tooldocs fills in the
# marks of the two templates.
function(qv_tool_docs template out)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND qv_tooldocs ${template} ${out}
    DEPENDS qv_tooldocs ${template}
    COMMENT "Filling in the options of ${out}"
    VERBATIM)
endfunction()
set(qv_tool_man_in ${CMAKE_BINARY_DIR}/man/quorvante-tool.1.in)
qv_tool_docs(${PROJECT_SOURCE_DIR}/man/quorvante-tool.1.in ${qv_tool_man_in})
set(qv_completion ${CMAKE_BINARY_DIR}/completion/quorvante-tool.bash)
qv_tool_docs(${PROJECT_SOURCE_DIR}/completion/quorvante-tool.bash.in ${qv_completion})
add_custom_target(qv_completion ALL DEPENDS ${qv_completion})

set(qv_man_outputs)
foreach(page quorvante.1 quorvante-tool.1)
  set(in ${PROJECT_SOURCE_DIR}/man/${page}.in)
  if(page STREQUAL "quorvante-tool.1")
    set(in ${qv_tool_man_in})
  endif()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -DIN=${in} -DVERSION=${PROJECT_VERSION} -DDATE=${QV_MAN_DATE}
            -DOUT=${CMAKE_BINARY_DIR}/man/${page} -DDOCDIR=${CMAKE_INSTALL_FULL_DOCDIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Filling in man page ${page}"
    VERBATIM)
  list(APPEND qv_man_outputs ${CMAKE_BINARY_DIR}/man/${page})
  set(installed ${CMAKE_BINARY_DIR}/man/installed/${page})
  install(CODE "
    set(docdir \"${CMAKE_INSTALL_DOCDIR}\")
    if(NOT IS_ABSOLUTE \"\${docdir}\")
      set(docdir \"\${CMAKE_INSTALL_PREFIX}/\${docdir}\")
    endif()
    execute_process(
      COMMAND \"${CMAKE_COMMAND}\" \"-DIN=${in}\" -DVERSION=${PROJECT_VERSION} -DDATE=${QV_MAN_DATE}
              \"-DOUT=${installed}\" \"-DDOCDIR=\${docdir}\" -P \"${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake\"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"filling in the man page ${page} failed\")
    endif()")
  install(FILES ${installed}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(qv_man_pages ALL DEPENDS ${qv_man_outputs})

install(FILES README.md docs/indicators.md docs/chart-example.svg DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/DJ.PRN data/sample.csv data/SOURCES.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Where bash-completion looks for a command's completion by its name.
install(FILES ${qv_completion}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quorvante-tool)
