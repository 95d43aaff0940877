# What `make install` (cmake --install) puts below the prefix: the program in bin/, its manual
# page in share/man/man1/, its bash completion in share/bash-completion/completions/, and the
# README, its picture and the examples in share/doc/zelvorin/.
include(GNUInstallDirs)

# The manual page names this version and the folder where the examples are installed. Only these
# two placeholders are filled in: the page's own @...@ words, the board's paging marks, stay.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/zelvorin.1.in)
file(READ ${CMAKE_SOURCE_DIR}/man/zelvorin.1.in manualPage)
string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" manualPage "${manualPage}")
string(REPLACE "@CMAKE_INSTALL_FULL_DOCDIR@" "${CMAKE_INSTALL_FULL_DOCDIR}" manualPage
       "${manualPage}")
file(WRITE ${CMAKE_BINARY_DIR}/man/zelvorin.1.new "${manualPage}")
configure_file(${CMAKE_BINARY_DIR}/man/zelvorin.1.new ${CMAKE_BINARY_DIR}/man/zelvorin.1 COPYONLY)

install(TARGETS zelvorin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/man/zelvorin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/completion/zelvorin
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# docs/ beside the README, as in the source tree, so that the README's picture shows.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# Every example, without what running one leaves in the tree (.gitignore names the same): the
# folders out/ and work/, and the bulletins that make demo-dos writes on the DOS board's drive.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN out EXCLUDE
        PATTERN work EXCLUDE
        REGEX "/dos/c/BBS/BULLETIN/TOPDL\\.(ANS|ASC)$" EXCLUDE)
