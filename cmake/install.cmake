# What `cmake --install` puts under the prefix, and the .deb made from it
# (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

set(QUARLEN_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quarlen)
# The window program finds its data from its own folder, so a moved
# installation works as well.
file(RELATIVE_PATH QUARLEN_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QUARLEN_INSTALL_DATADIR})
set_property(SOURCE src/platform/folders.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             QUARLEN_DATA_FROM_BIN="${QUARLEN_DATA_FROM_BIN}")

install(TARGETS quarlen-script RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program quarlen quarlen-solve)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

file(GLOB QUARLEN_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.QBF)
file(GLOB QUARLEN_LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/LEVEL*.QLV)
# Only the shipped levels (LEVEL followed by digits), not what playing left in data/.
list(FILTER QUARLEN_LEVEL_FILES INCLUDE REGEX "/LEVEL[0-9]+\\.QLV$")
install(FILES ${QUARLEN_DATA_FILES} ${QUARLEN_LEVEL_FILES} DESTINATION ${QUARLEN_INSTALL_DATADIR})

install(FILES share/applications/org.quarlen.Quarlen.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES share/metainfo/org.quarlen.Quarlen.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 48 64 256)
  install(FILES share/icons/hicolor/${size}x${size}/apps/quarlen.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES share/man/quarlen.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES share/man/quarlen.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 RENAME quarlen-script.6)
install(FILES README.md LICENSE tools/fonts/README-fonts.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarlen)

set(CPACK_PACKAGE_NAME quarlen)
set(CPACK_PACKAGE_VENDOR "The Quarlen developers")
set(CPACK_PACKAGE_CONTACT "The Quarlen developers <quarlen@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile puzzle with stones that wear down and vanish")
set(CPACK_PACKAGE_DESCRIPTION
    "Walk a figure over a board of stones that wear down with every step and vanish after the last one. "
    "With a table of the best results, a level editor and screenshots.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
