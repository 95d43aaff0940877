# What `make install` (cmake --install) puts below the prefix: the program in bin/, its manual
# page in share/man/man1/, its bash completion in share/bash-completion/completions/, and the
# README, its picture and the examples in share/doc/zelvorin/.
include(GNUInstallDirs)

# The manual page names this version and the folder where the examples are installed.
configure_file(${CMAKE_SOURCE_DIR}/man/zelvorin.1.in ${CMAKE_BINARY_DIR}/man/zelvorin.1 @ONLY)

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
