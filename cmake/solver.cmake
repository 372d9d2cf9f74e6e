# The level solver and generator: a library without drawing or SDL, and the
# command-line program quarlen-solve, which reads level files through the core.
file(GLOB QUARLEN_SOLVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/solver/*.cpp)
add_library(quarlen_solver STATIC ${QUARLEN_SOLVER_SOURCES})
target_include_directories(quarlen_solver PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../src)

if(NOT EMSCRIPTEN)
  add_executable(quarlen-solve ${CMAKE_CURRENT_LIST_DIR}/../src/main_solve.cpp)
  target_link_libraries(quarlen-solve PRIVATE quarlen_solver quarlen_core)
endif()
