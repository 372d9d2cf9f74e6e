// A key sequence driving the whole program through every screen (menu,
// game, information, highscores, editor and file selector), with the
// shipped fonts and levels present.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::CleanScratchFolder();
  ScriptHost host;
  fuzz_support::ResetProgram();
  host.echoToStderr(false);
  fuzz_support::AddKeyCommands(host, data, size);
  RunProgram(host);
  fuzz_support::CleanScratchFolder();  // nothing of the input outlives it
  return 0;
}
