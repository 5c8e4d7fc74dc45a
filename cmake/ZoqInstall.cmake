# Install rules: `cmake --install BUILD --prefix PREFIX` lays out the game as
# a Debian game does, every path relative to PREFIX so the tree runs wherever
# it is copied:
#   games/zoq                          the launcher (dist/zoq.in)
#   lib/games/zoq/                     zoqhost, zoqreport, libzoqgame.so,
#                                      libtavu_platform.so (each finds the
#                                      others through $ORIGIN),
#                                      title.sha256 (the title's files, checked
#                                      by the launcher)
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
# The day of this version's release: the man page's date and the store's
# release entry.
set(ZOQ_RELEASE_DATE 2026-12-16)

# The title's own version, from its identity file.
file(STRINGS ${CMAKE_SOURCE_DIR}/title/src/base/files/meta.inf zoq_meta REGEX "^Version=")
string(REGEX REPLACE "^Version=\"?([^\"]*)\"?.*" "\\1" ZOQ_TITLE_VERSION "${zoq_meta}")
if(NOT ZOQ_TITLE_VERSION)
  message(FATAL_ERROR "title/src/base/files/meta.inf holds no Version=")
endif()

file(RELATIVE_PATH ZOQ_LAUNCHER_TO_LIB /${ZOQ_INSTALL_BINDIR} /${ZOQ_INSTALL_LIBDIR})
file(RELATIVE_PATH ZOQ_LAUNCHER_TO_DATA /${ZOQ_INSTALL_BINDIR} /${ZOQ_INSTALL_DATADIR})
set(zoq_dist ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/zoq.in ${zoq_dist}/zoq @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/zoq.metainfo.xml.in ${zoq_dist}/${ZOQ_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/zoq.6.in ${zoq_dist}/zoq.6 @ONLY)
# What scripts/package needs to know of this tree, as shell assignments.
file(CONFIGURE OUTPUT ${zoq_dist}/package.env CONTENT "version='@PROJECT_VERSION@'
maintainer='@ZOQ_MAINTAINER@'
homepage='@ZOQ_HOMEPAGE@'
release_date='@ZOQ_RELEASE_DATE@'
" @ONLY)

# Built with the build tree's search path; installed, each program finds the
# others beside it.
set_target_properties(zoqhost zoqreport zoqgame tavu_platform PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS zoqhost zoqreport zoqgame tavu_platform
  RUNTIME DESTINATION ${ZOQ_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${ZOQ_INSTALL_LIBDIR})
install(PROGRAMS ${zoq_dist}/zoq DESTINATION ${ZOQ_INSTALL_BINDIR})

set(zoq_title ${CMAKE_SOURCE_DIR}/title/data)
install(DIRECTORY ${zoq_title}/ DESTINATION ${ZOQ_INSTALL_DATADIR})
# The list of the title's files and their SHA-256 sums as installed, in
# sha256sum's format, for the launcher's check.
install(CODE "
  set(data \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZOQ_INSTALL_DATADIR}\")
  file(GLOB_RECURSE files RELATIVE \"\${data}\" \"\${data}/*\")
  list(SORT files)
  set(sums \"\")
  foreach(f IN LISTS files)
    file(SHA256 \"\${data}/\${f}\" sum)
    string(APPEND sums \"\${sum}  \${f}\\n\")
  endforeach()
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZOQ_INSTALL_LIBDIR}/title.sha256\" \"\${sums}\")
  message(STATUS \"Listed: ${ZOQ_INSTALL_LIBDIR}/title.sha256\")
")

install(FILES ${CMAKE_SOURCE_DIR}/dist/zoq.desktop DESTINATION share/applications RENAME ${ZOQ_APP_ID}.desktop)
install(FILES ${zoq_dist}/${ZOQ_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 64 128 256)
  install(FILES ${zoq_title}/icons/zoq-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME zoq.png)
endforeach()
install(FILES ${zoq_title}/icons/zoq.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${zoq_dist}/zoq.6 DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright DESTINATION share/doc/zoq)
