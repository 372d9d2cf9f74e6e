# libFuzzer targets (Debian's clang): configure with
#   -DCMAKE_CXX_COMPILER=clang++ -DQUARLEN_FUZZ=ON -DQUARLEN_SANITIZE=ON
# Each fuzz/fuzz_NAME.cpp becomes the program fuzz_NAME; scripts/test.d/50-fuzz.sh
# runs them on their seed corpora in fuzz/corpus/NAME.
#
# The targets link their own build of the core, quarlen_fuzz_core: the same
# sources, except that the files live in memory (fuzz/memory_files.cpp stands
# in for the files on disk), and that the pixel loops, the headless host's
# clock and key queue, the rows of pixels the editor keeps under its boxes
# and tries, the board picture of practice's undo, the memory files' name
# look-ups and the solver's
# search (its states' hashes and comparisons) are built without comparison
# tracing, which would spend most of each input on comparisons that only
# repeat (their branches are still counted).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUARLEN_FUZZ needs clang (libFuzzer)")
endif()
set(QUARLEN_FUZZ_CORE_SOURCES ${QUARLEN_CORE_SOURCES})
list(FILTER QUARLEN_FUZZ_CORE_SOURCES EXCLUDE REGEX "src/platform/(files|files_posix|files_windows)\\.cpp$")
add_library(quarlen_fuzz_core STATIC ${QUARLEN_FUZZ_CORE_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/memory_files.cpp)
target_include_directories(quarlen_fuzz_core PUBLIC src ${CMAKE_SOURCE_DIR}/fuzz)
target_include_directories(quarlen_fuzz_core PRIVATE ${QUARLEN_GENERATED_DIR})
add_dependencies(quarlen_fuzz_core quarlen_par_table)
target_link_libraries(quarlen_fuzz_core PUBLIC quarlen_solver)
target_compile_definitions(quarlen_fuzz_core PRIVATE QUARLEN_VERSION="${PROJECT_VERSION}"
  PUBLIC QUARLEN_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_compile_definitions(quarlen_fuzz_core PUBLIC QUARLEN_FUZZ_FILES_IN_MEMORY)
# A target that checks the files on disk (the window's settings, the file
# services themselves) keeps them there: it links the game's own core.
set(QUARLEN_FUZZ_DISK_TARGETS fuzz_settings fuzz_files)
target_compile_options(quarlen_fuzz_core PRIVATE -fsanitize=fuzzer-no-link)
target_compile_options(quarlen_core PRIVATE -fsanitize=fuzzer-no-link)
# The solver too, which the editor asks and fuzz_solver searches with.
target_compile_options(quarlen_solver PRIVATE -fsanitize=fuzzer-no-link)
target_compile_options(quarlen_rules PRIVATE -fsanitize=fuzzer-no-link)
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/src/gfx/primitives.cpp ${CMAKE_SOURCE_DIR}/src/gfx/tiles.cpp
  ${CMAKE_SOURCE_DIR}/src/gfx/framebuffer.cpp ${CMAKE_SOURCE_DIR}/src/gfx/text.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/window_run.cpp ${CMAKE_SOURCE_DIR}/src/platform/video.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/script_host.cpp
  ${CMAKE_SOURCE_DIR}/src/game/screenshot.cpp ${CMAKE_SOURCE_DIR}/fuzz/memory_files.cpp
  ${CMAKE_SOURCE_DIR}/src/editor/screen_rows.cpp ${CMAKE_SOURCE_DIR}/src/game/practice_undo.cpp
  ${CMAKE_SOURCE_DIR}/src/solver/solver.cpp ${CMAKE_SOURCE_DIR}/src/solver/careful.cpp
  PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
# The runs of bytes: each lies inside display memory by its own checks (which
# the sanitizer build of the tests watches); unwatched by either sanitizer
# they cost what a memset costs.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/window_run.cpp APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=address,undefined)
file(GLOB QUARLEN_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(source ${QUARLEN_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  if(name IN_LIST QUARLEN_FUZZ_DISK_TARGETS)
    target_link_libraries(${name} PRIVATE quarlen_core)
    target_compile_definitions(${name} PRIVATE QUARLEN_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
  else()
    target_link_libraries(${name} PRIVATE quarlen_fuzz_core)
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endforeach()
# The programs' own command lines: their main files, each compiled with its
# main renamed (fuzz/main_*.cpp), the programs themselves untouched.
target_sources(fuzz_tools PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/main_solve.cpp ${CMAKE_SOURCE_DIR}/fuzz/main_script.cpp)
