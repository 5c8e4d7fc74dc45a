# Install rules: `cmake --install BUILD --prefix PREFIX` lays out the game as
# a Debian game does, every path relative to PREFIX so the tree runs wherever
# it is copied:
#   games/zoq                          the launcher (dist/zoq.in)
#   lib/games/zoq/                     zoqhost, zoqreport, libzoqgame.so,
#                                      libtavu_platform.so (each finds the
#                                      others through $ORIGIN),
#                                      programs.sha256 and title.sha256 (the
#                                      programs' and the title's files,
#                                      checked by the launcher)
#   share/games/zoq/                   the title: data.arc, audio/, icons/
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/man/man6/,
#   share/doc/zoq/copyright            the desktop's parts
# scripts/package turns such a tree into a .deb.

set(ZOQ_INSTALL_BINDIR games CACHE STRING "Launcher folder, relative to the install prefix")
set(ZOQ_INSTALL_LIBDIR lib/games/zoq CACHE STRING "Private folder of the programs, relative to the install prefix")
set(ZOQ_INSTALL_DATADIR share/games/zoq CACHE STRING "The title's folder, relative to the install prefix")
# The desktop's name for the game (its .desktop entry and AppStream id, in
# reverse-DNS form) and the web address its store entry links to and takes
# its screenshots from (docs/screenshots/ published there).
set(ZOQ_APP_ID org.example.zoq CACHE STRING "Desktop and AppStream id of the game")
set(ZOQ_HOMEPAGE https://zoq.example.org CACHE STRING "The game's web page")
set(ZOQ_SCREENSHOT_URL ${ZOQ_HOMEPAGE}/screenshots CACHE STRING "Where docs/screenshots/ are published")
set(ZOQ_MAINTAINER "The Zoq developers <zoq@example.org>" CACHE STRING "The package's maintainer")
# The package's Debian changelog: its first entry gives the version the
# launcher, the manual page, the store entry and the package carry, and the
# day of that release; every entry is a release in the store entry.
# scripts/package --version gives a copy with a newer entry on top.
set(ZOQ_CHANGELOG ${PROJECT_SOURCE_DIR}/dist/changelog CACHE FILEPATH "The package's changelog")
include(${CMAKE_CURRENT_LIST_DIR}/ZoqChangelog.cmake)
zoq_read_changelog(${ZOQ_CHANGELOG} ZOQ_VERSION ZOQ_RELEASE_DATE ZOQ_RELEASES_XML)
if(ZOQ_CHANGELOG STREQUAL "${PROJECT_SOURCE_DIR}/dist/changelog" AND NOT ZOQ_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "dist/changelog's first entry is version ${ZOQ_VERSION}, the project is ${PROJECT_VERSION}: "
    "add an entry for ${PROJECT_VERSION}")
endif()

# The title's own version, from its identity file.
file(STRINGS ${PROJECT_SOURCE_DIR}/title/src/base/files/meta.inf zoq_meta REGEX "^Version=")
string(REGEX REPLACE "^Version=\"?([^\"]*)\"?.*" "\\1" ZOQ_TITLE_VERSION "${zoq_meta}")
if(NOT ZOQ_TITLE_VERSION)
  message(FATAL_ERROR "title/src/base/files/meta.inf holds no Version=")
endif()

file(RELATIVE_PATH ZOQ_LAUNCHER_TO_LIB /${ZOQ_INSTALL_BINDIR} /${ZOQ_INSTALL_LIBDIR})
file(RELATIVE_PATH ZOQ_LAUNCHER_TO_DATA /${ZOQ_INSTALL_BINDIR} /${ZOQ_INSTALL_DATADIR})
set(zoq_dist ${PROJECT_BINARY_DIR}/dist)
configure_file(${PROJECT_SOURCE_DIR}/dist/zoq.in ${zoq_dist}/zoq @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/zoq.metainfo.xml.in ${zoq_dist}/${ZOQ_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/zoq.6.in ${zoq_dist}/zoq.6 @ONLY)
# What scripts/package needs to know of this tree, as shell assignments.
file(CONFIGURE OUTPUT ${zoq_dist}/package.env CONTENT "version='@ZOQ_VERSION@'
maintainer='@ZOQ_MAINTAINER@'
homepage='@ZOQ_HOMEPAGE@'
changelog='@ZOQ_CHANGELOG@'
" @ONLY)

# Installed, each program finds the others beside it. The package's build
# links them with that search path at once (CMAKE_BUILD_WITH_INSTALL_RPATH):
# the install's in-place rewrite of the build tree's path keeps that path's
# length in the file, so the programs would differ by build folder.
set(zoq_programs zoqhost zoqreport)
set(zoq_libraries libzoqgame.so libtavu_platform.so)
set_target_properties(zoqhost zoqreport zoqgame tavu_platform PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS zoqhost zoqreport zoqgame tavu_platform
  RUNTIME DESTINATION ${ZOQ_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${ZOQ_INSTALL_LIBDIR})
install(PROGRAMS ${zoq_dist}/zoq DESTINATION ${ZOQ_INSTALL_BINDIR})

# Stripped as Debian's tools strip (no symbols the loader does not need, no
# compiler notes) when asked; then the programs' SHA-256 sums, in
# sha256sum's format, for the launcher's check.
option(ZOQ_INSTALL_STRIP "Strip the installed programs as Debian's tools do" OFF)
set(zoq_lib "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZOQ_INSTALL_LIBDIR}")
if(ZOQ_INSTALL_STRIP)
  install(CODE "
    execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note ${zoq_programs}
      WORKING_DIRECTORY \"${zoq_lib}\" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
      ${zoq_libraries} WORKING_DIRECTORY \"${zoq_lib}\" COMMAND_ERROR_IS_FATAL ANY)
  ")
endif()
install(CODE "
  include(\"${CMAKE_CURRENT_LIST_DIR}/ZoqSums.cmake\")
  zoq_write_sums(\"${zoq_lib}\" \"${zoq_lib}/programs.sha256\" ${zoq_programs} ${zoq_libraries})
")

set(zoq_title ${PROJECT_SOURCE_DIR}/title/data)
install(DIRECTORY ${zoq_title}/ DESTINATION ${ZOQ_INSTALL_DATADIR})
# The list of the title's files and their sums as installed.
install(CODE "
  include(\"${CMAKE_CURRENT_LIST_DIR}/ZoqSums.cmake\")
  set(data \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZOQ_INSTALL_DATADIR}\")
  file(GLOB_RECURSE files RELATIVE \"\${data}\" \"\${data}/*\")
  zoq_write_sums(\"\${data}\" \"${zoq_lib}/title.sha256\" \${files})
")

install(FILES ${PROJECT_SOURCE_DIR}/dist/zoq.desktop DESTINATION share/applications RENAME ${ZOQ_APP_ID}.desktop)
install(FILES ${zoq_dist}/${ZOQ_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 64 128 256)
  install(FILES ${zoq_title}/icons/zoq-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME zoq.png)
endforeach()
install(FILES ${zoq_title}/icons/zoq.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${zoq_dist}/zoq.6 DESTINATION share/man/man6)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright DESTINATION share/doc/zoq)
