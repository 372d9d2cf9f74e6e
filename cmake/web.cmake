# The browser build (emcmake cmake ...; scripts/build-web.sh does it all): the
# page, quarlen.js, quarlen.wasm and quarlen.data with the fonts and levels,
# the manifest, icons and service worker, each with a .br and a .gz copy, in
# <build>/site, ready for any static web server.

# The program ends by throwing from any depth.
target_compile_options(quarlen_core PUBLIC -fexceptions)

set(QUARLEN_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(QUARLEN_BUNDLE_DIR ${CMAKE_BINARY_DIR}/bundle)

# Only what comes with the game: not a highscore table or screenshots that
# playing from the source folder left in data/.
file(GLOB QUARLEN_BUNDLE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.QBF ${CMAKE_SOURCE_DIR}/data/LEVEL*.QLV)
file(REMOVE_RECURSE ${QUARLEN_BUNDLE_DIR})
file(COPY ${QUARLEN_BUNDLE_FILES} DESTINATION ${QUARLEN_BUNDLE_DIR})

# The page's scripts, host.js first: they run before the program starts.
set(QUARLEN_PAGE_SCRIPTS
  ${CMAKE_SOURCE_DIR}/web/host.js ${CMAKE_SOURCE_DIR}/web/touch.js
  ${CMAKE_SOURCE_DIR}/web/gamepad.js ${CMAKE_SOURCE_DIR}/web/sound.js ${CMAKE_SOURCE_DIR}/web/contrast.js ${CMAKE_SOURCE_DIR}/web/offline.js)
set(QUARLEN_PRE_JS)
foreach(script ${QUARLEN_PAGE_SCRIPTS})
  # (one option each: the same option twice would be merged into one)
  list(APPEND QUARLEN_PRE_JS "SHELL:--pre-js ${script}")
endforeach()

add_executable(quarlen-web src/main_web.cpp src/web/web_host.cpp src/web/web_sound.cpp src/web/web_taps.cpp)
target_link_libraries(quarlen-web PRIVATE quarlen_core)
set_target_properties(quarlen-web PROPERTIES
  OUTPUT_NAME quarlen
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QUARLEN_SITE_DIR}
  LINK_DEPENDS "${QUARLEN_PAGE_SCRIPTS};${QUARLEN_BUNDLE_FILES}")
target_link_options(quarlen-web PRIVATE
  -fexceptions
  # The game's waits for a key give control back to the browser; only the
  # page's wait call puts the program's stack aside.
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['quarlen_wait']"
  # Room for the stack put aside, however deep the screen that waits.
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=33554432
  -sALLOW_MEMORY_GROWTH=1
  -lidbfs.js
  ${QUARLEN_PRE_JS}
  --preload-file ${QUARLEN_BUNDLE_DIR}@/bundle)

# The rest of the page's folder, made anew whenever the program or a page file changes.
find_program(QUARLEN_NODE NAMES node nodejs REQUIRED)
add_custom_command(
  OUTPUT ${QUARLEN_SITE_DIR}/sw.js
  COMMAND ${QUARLEN_NODE} ${CMAKE_SOURCE_DIR}/web/make-site.mjs ${CMAKE_SOURCE_DIR} ${QUARLEN_SITE_DIR}
  DEPENDS quarlen-web ${CMAKE_SOURCE_DIR}/web/make-site.mjs ${CMAKE_SOURCE_DIR}/web/index.html
    ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/src/platform/icon_pixels.h
  COMMENT "Completing the page's folder"
  VERBATIM)
add_custom_target(quarlen-site ALL DEPENDS ${QUARLEN_SITE_DIR}/sw.js)
