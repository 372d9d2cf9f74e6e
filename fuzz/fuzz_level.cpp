// A level file played with a key sequence: the input's first 704 bytes are
// LEVEL1.QLV (a shorter input is a short level file), the rest are keys.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::CleanScratchFolder();
  const size_t levelBytes = size < 704 ? size : 704;
  fuzz_support::WriteFile("LEVEL1.QLV", data, levelBytes);
  ScriptHost host;
  fuzz_support::ResetProgram();
  host.echoToStderr(false);
  ScriptHost::Command start{};
  start.kind = ScriptHost::Command::Keys;
  start.keys = {keys::Enter};  // "Start Game"
  host.AddCommand(start);
  fuzz_support::AddKeyCommands(host, data + levelBytes, size - levelBytes);
  RunProgram(host);
  fuzz_support::CleanScratchFolder();  // nothing of the input outlives it
  return 0;
}
