# libFuzzer targets (Debian's clang): configure with
#   -DCMAKE_CXX_COMPILER=clang++ -DQUARLEN_FUZZ=ON -DQUARLEN_SANITIZE=ON
# Each fuzz/fuzz_NAME.cpp becomes the program fuzz_NAME; scripts/test.d/50-fuzz.sh
# runs them on their seed corpora in fuzz/corpus/NAME.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUARLEN_FUZZ needs clang (libFuzzer)")
endif()
target_compile_options(quarlen_core PRIVATE -fsanitize=fuzzer-no-link)
# The solver too, which the editor asks and fuzz_solver searches with.
target_compile_options(quarlen_solver PRIVATE -fsanitize=fuzzer-no-link)
file(GLOB QUARLEN_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(source ${QUARLEN_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE quarlen_core)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${name} PRIVATE QUARLEN_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endforeach()
