# What `cmake --install` puts under the prefix, and the packages made from it
# (`cpack` in the build folder: a .tar.gz, and a .deb in the games layout;
# `cpack --config CPackSourceConfig.cmake`: the sources without build trees).
#
# Layouts:
#   default                   programs in BINDIR, data in DATADIR/quarlen
#   -DQUARLEN_GAMES_LAYOUT=ON programs in games/, data in DATAROOTDIR/games/quarlen
#                             (Debian's layout for games)
#   Windows                   one folder: quarlen.exe and SDL2.dll at its top, the
#                             console programs in tools/, the data in data/,
#                             README.txt and the licences beside them
# Desktop entry, AppStream data, icons and manual pages always go under
# DATAROOTDIR, where desktops and man look for them, documentation in DOCDIR.
include(GNUInstallDirs)
option(QUARLEN_GAMES_LAYOUT "Install the programs in games/ and the data in share/games/quarlen" OFF)
# Where the project lives on the web, for the AppStream data and the packages:
# empty, none is named (no address that leads nowhere).
set(QUARLEN_HOMEPAGE "" CACHE STRING "The project's homepage (an https:// address), or empty")
set(QUARLEN_BUGTRACKER "" CACHE STRING "Where bugs are reported (an https:// address), or empty")
set(QUARLEN_SCREENSHOTS "" CACHE STRING "The address of a folder serving docs/menu.png and docs/play.png, or empty")

# A text as XML character data: & < > escaped.
function(quarlen_xml_text variable result)
  set(text "${${variable}}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The documentation folder is named after the package, not the project's spelling.
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/quarlen")
endif()

if(WIN32)
  set(QUARLEN_INSTALL_BINDIR .)
  set(QUARLEN_INSTALL_DATADIR data)
  set(QUARLEN_INSTALL_DOCDIR .)
elseif(QUARLEN_GAMES_LAYOUT)
  set(QUARLEN_INSTALL_BINDIR games)
  set(QUARLEN_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/quarlen)
  set(QUARLEN_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
else()
  set(QUARLEN_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(QUARLEN_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quarlen)
  set(QUARLEN_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()

# The window program finds its data from its own folder, so a moved
# installation works as well. A data folder given as an absolute path
# (-DCMAKE_INSTALL_DATADIR=/opt/qdata) is where the program looks, as given.
if(IS_ABSOLUTE "${QUARLEN_INSTALL_DATADIR}")
  set(QUARLEN_DATA_FROM_BIN "${QUARLEN_INSTALL_DATADIR}")
else()
  set(QUARLEN_BIN_FULL "${QUARLEN_INSTALL_BINDIR}")
  if(NOT IS_ABSOLUTE "${QUARLEN_BIN_FULL}")
    set(QUARLEN_BIN_FULL "${CMAKE_INSTALL_PREFIX}/${QUARLEN_BIN_FULL}")
  endif()
  file(RELATIVE_PATH QUARLEN_DATA_FROM_BIN "${QUARLEN_BIN_FULL}" "${CMAKE_INSTALL_PREFIX}/${QUARLEN_INSTALL_DATADIR}")
endif()
set_property(SOURCE src/platform/folders.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             QUARLEN_DATA_FROM_BIN="${QUARLEN_DATA_FROM_BIN}")

# On Windows the two console programs go into tools\, so that the folder a
# player opens shows the game's program, not three to choose from.
if(WIN32)
  set(QUARLEN_INSTALL_TOOLSDIR tools)
else()
  set(QUARLEN_INSTALL_TOOLSDIR ${QUARLEN_INSTALL_BINDIR})
endif()
install(TARGETS quarlen-script RUNTIME DESTINATION ${QUARLEN_INSTALL_TOOLSDIR})
if(TARGET quarlen)
  install(TARGETS quarlen RUNTIME DESTINATION ${QUARLEN_INSTALL_BINDIR})
endif()
if(TARGET quarlen-solve)
  install(TARGETS quarlen-solve RUNTIME DESTINATION ${QUARLEN_INSTALL_TOOLSDIR})
endif()

file(GLOB QUARLEN_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.QBF)
file(GLOB QUARLEN_LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/LEVEL*.QLV)
# Only the shipped levels (LEVEL followed by digits), not what playing left in data/.
list(FILTER QUARLEN_LEVEL_FILES INCLUDE REGEX "/LEVEL[0-9]+\\.QLV$")
install(FILES ${QUARLEN_DATA_FILES} ${QUARLEN_LEVEL_FILES} DESTINATION ${QUARLEN_INSTALL_DATADIR})

if(WIN32)
  # A player's README in Windows' line ends, not the developers' Markdown.
  configure_file(share/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES tools/fonts/README-fonts.txt DESTINATION .)
else()
  install(FILES share/applications/org.quarlen.Quarlen.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  # The AppStream data names only addresses that were given: a homepage, a
  # bug tracker, and the folder that serves menu.png and play.png.
  set(QUARLEN_METAINFO_URLS "")
  set(QUARLEN_METAINFO_SCREENSHOTS "")
  foreach(kind homepage bugtracker)
    string(TOUPPER ${kind} option)
    if(QUARLEN_${option})
      quarlen_xml_text(QUARLEN_${option} address)
      string(APPEND QUARLEN_METAINFO_URLS "  <url type=\"${kind}\">${address}</url>\n")
    endif()
  endforeach()
  if(QUARLEN_SCREENSHOTS)
    quarlen_xml_text(QUARLEN_SCREENSHOTS address)
    string(REGEX REPLACE "/+$" "" address "${address}")
    string(APPEND address "/")
    string(APPEND QUARLEN_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The main menu</caption>
      <image type=\"source\" width=\"640\" height=\"480\">${address}menu.png</image>
    </screenshot>
    <screenshot>
      <caption>Level 33 a few steps in</caption>
      <image type=\"source\" width=\"640\" height=\"480\">${address}play.png</image>
    </screenshot>
  </screenshots>\n")
  endif()
  configure_file(share/metainfo/org.quarlen.Quarlen.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/org.quarlen.Quarlen.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/org.quarlen.Quarlen.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES share/icons/hicolor/${size}x${size}/apps/quarlen.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES share/icons/hicolor/scalable/apps/quarlen.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

  # Manual pages, compressed as packages ship them (gzip -n: no name or time,
  # so the same page gives the same bytes).
  find_program(QUARLEN_GZIP gzip)
  set(QUARLEN_MAN_PAGES quarlen.6)
  if(TARGET quarlen-solve)
    list(APPEND QUARLEN_MAN_PAGES quarlen-solve.6)
  endif()
  set(QUARLEN_MAN_FILES "")
  foreach(page ${QUARLEN_MAN_PAGES})
    if(QUARLEN_GZIP)
      add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${QUARLEN_GZIP} -9nc ${CMAKE_SOURCE_DIR}/share/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/share/man/${page} VERBATIM)
      list(APPEND QUARLEN_MAN_FILES ${CMAKE_BINARY_DIR}/man/${page}.gz)
    else()
      list(APPEND QUARLEN_MAN_FILES ${CMAKE_SOURCE_DIR}/share/man/${page})
    endif()
  endforeach()
  add_custom_target(quarlen-man-pages ALL DEPENDS ${QUARLEN_MAN_FILES})
  install(FILES ${QUARLEN_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # quarlen-script has its part in quarlen(6).
  if(QUARLEN_GZIP)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
    file(CREATE_LINK quarlen.6.gz ${CMAKE_BINARY_DIR}/man/quarlen-script.6.gz SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/man/quarlen-script.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  else()
    install(FILES share/man/quarlen.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 RENAME quarlen-script.6)
  endif()

  # The licences as a machine-readable copyright file, and the change log, as
  # a package's documentation folder holds them.
  install(FILES README.md LICENSE tools/fonts/README-fonts.txt debian/copyright DESTINATION ${QUARLEN_INSTALL_DOCDIR})
  if(QUARLEN_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
      COMMAND ${QUARLEN_GZIP} -9nc ${CMAKE_SOURCE_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
      DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog VERBATIM)
    add_custom_target(quarlen-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${QUARLEN_INSTALL_DOCDIR})
  endif()
endif()

# --- Packages -------------------------------------------------------------------
set(CPACK_PACKAGE_NAME quarlen)
set(CPACK_PACKAGE_VENDOR "The Quarlen developers")
set(CPACK_PACKAGE_CONTACT "The Quarlen developers <developers@quarlen.org>")
if(QUARLEN_HOMEPAGE)
  set(CPACK_PACKAGE_HOMEPAGE_URL "${QUARLEN_HOMEPAGE}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile puzzle with stones that wear down and vanish")
# One text: the lines of a .deb's long description stay under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Walk a figure over a board of stones that wear down with every step
and vanish after the last one. With a table of the best results, a
level editor and screenshots.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# A .deb only in Debian's games layout: a package of section games keeps its
# programs in /usr/games, and no other section fits a game.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(QUARLEN_GAMES_LAYOUT)
  set(CPACK_GENERATOR DEB TGZ)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The sources as they are in the repository: no build trees, no version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "quarlen-${PROJECT_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build[^/]*/" "/obj-[^/]*/" "/debian/\\.debhelper/"
    "/debian/quarlen/" "/debian/tmp/" "/debian/files$" "/debian/[^/]*\\.substvars$" "/debian/debhelper-build-stamp$"
    "\\.tmp$" "/data/QUARLEN\\.HIG$" "/data/[^/]*\\.TGA$")
# Values go into the package configuration exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
