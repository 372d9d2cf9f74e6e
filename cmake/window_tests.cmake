# The window front end's own tests: SdlHost driven through SDL's dummy video
# driver and a virtual game controller (no display needed).
if(QUARLEN_WINDOW AND QUARLEN_BUILD_TESTS AND NOT WIN32 AND NOT EMSCRIPTEN)
  file(GLOB QUARLEN_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS tests/window/*.cpp)
  add_executable(quarlen_window_tests ${QUARLEN_WINDOW_TEST_SOURCES})
  target_include_directories(quarlen_window_tests PRIVATE tests)
  target_link_libraries(quarlen_window_tests PRIVATE quarlen_sdl GTest::gtest GTest::gtest_main)
  if(QUARLEN_TEST_OPTIMIZE)
    target_compile_options(quarlen_window_tests PRIVATE ${QUARLEN_TEST_OPTIMIZE})
  endif()
  gtest_discover_tests(quarlen_window_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()
