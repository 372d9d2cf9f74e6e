# The rules of the game (the board, its codes and the step of a key): the
# lowest layer, shared by the game and the solver.
file(GLOB QUARLEN_RULES_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/rules/*.cpp)
add_library(quarlen_rules STATIC ${QUARLEN_RULES_SOURCES})
target_include_directories(quarlen_rules PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../src)

# The level solver and generator: a library without drawing or SDL, and the
# command-line program quarlen-solve, which reads level files through the core.
file(GLOB QUARLEN_SOLVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/solver/*.cpp)
add_library(quarlen_solver STATIC ${QUARLEN_SOLVER_SOURCES})
target_include_directories(quarlen_solver PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../src)
target_link_libraries(quarlen_solver PUBLIC quarlen_rules)

if(NOT EMSCRIPTEN)
  add_executable(quarlen-solve ${CMAKE_CURRENT_LIST_DIR}/../src/main_solve.cpp)
  target_link_libraries(quarlen-solve PRIVATE quarlen_solver quarlen_core)
endif()
