// quarlen-script's main file, its main renamed for fuzz_tools.
#define main QuarlenScriptMain
#include "../src/main_script.cpp"
