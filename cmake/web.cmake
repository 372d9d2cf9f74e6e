# The browser build (emcmake cmake ...; scripts/build-web.sh does it all): the
# page, quarlen.js, quarlen.wasm and quarlen.data with the fonts and levels,
# the manifest, icons and service worker, each with a .br and a .gz copy, in
# <build>/site, ready for any static web server.

# Built for size: every byte is downloaded, and the page's program spends
# its time waiting for keys. The whole build (the core too: this file is
# read in the directory that defines it) at -Oz, with link-time optimisation
# so that what the page never calls is left out.
foreach(config RELEASE MINSIZEREL RELWITHDEBINFO)
  string(REGEX REPLACE "-O[0-9sz]" "-Oz" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  string(APPEND CMAKE_CXX_FLAGS_${config} " -flto")
endforeach()
# The streams' and locales' own code calls through virtual functions, so
# Asyncify would make all of it ready to put its stack aside; none of it ever
# reaches the page's wait (no stream buffer or facet of the game's waits).
set(QUARLEN_ASYNCIFY_REMOVE
  basic_ios basic_ostream basic_istream basic_streambuf basic_filebuf basic_stringbuf ios_base
  locale money_get money_put time_get time_put num_get num_put __num_get __num_put ctype codecvt
  moneypunct __money_get __money_put __time_get __time_put messages collate numpunct __stdinbuf
  __stdoutbuf)
list(TRANSFORM QUARLEN_ASYNCIFY_REMOVE REPLACE "(.+)" "\"std::__2::\\1*\"")
list(JOIN QUARLEN_ASYNCIFY_REMOVE "," QUARLEN_ASYNCIFY_REMOVE)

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
  ${CMAKE_SOURCE_DIR}/web/gamepad.js ${CMAKE_SOURCE_DIR}/web/sound.js ${CMAKE_SOURCE_DIR}/web/contrast.js ${CMAKE_SOURCE_DIR}/web/pause.js ${CMAKE_SOURCE_DIR}/web/record.js ${CMAKE_SOURCE_DIR}/web/offline.js)
set(QUARLEN_PRE_JS)
foreach(script ${QUARLEN_PAGE_SCRIPTS})
  # (one option each: the same option twice would be merged into one)
  list(APPEND QUARLEN_PRE_JS "SHELL:--pre-js ${script}")
endforeach()

add_executable(quarlen-web src/main_web.cpp src/web/web_host.cpp src/web/web_sound.cpp src/web/web_taps.cpp src/web/web_pause.cpp)
target_link_libraries(quarlen-web PRIVATE quarlen_core)
set_target_properties(quarlen-web PROPERTIES
  OUTPUT_NAME quarlen
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QUARLEN_SITE_DIR}
  LINK_DEPENDS "${QUARLEN_PAGE_SCRIPTS};${QUARLEN_BUNDLE_FILES}")
target_link_options(quarlen-web PRIVATE
  -fexceptions
  $<$<NOT:$<CONFIG:Debug>>:-Oz>
  # The game's waits for a key give control back to the browser; only the
  # page's wait call puts the program's stack aside.
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['quarlen_wait']"
  # Room for the stack put aside, however deep the screen that waits.
  -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=[${QUARLEN_ASYNCIFY_REMOVE}]"
  # The smaller allocator: the game makes few, long-lived allocations.
  -sMALLOC=emmalloc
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
