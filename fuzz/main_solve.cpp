// quarlen-solve's main file, its main renamed for fuzz_tools.
#define main QuarlenSolveMain
#include "../src/main_solve.cpp"
