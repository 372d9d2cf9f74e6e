// A font file drawn as text: every character the game can be asked to draw,
// at the top left and running off the bottom right of the screen.
#include "fuzz_support.h"
#include "gfx/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::CleanScratchFolder();
  fuzz_support::WriteFile("fuzz.QBF", data, size);
  ScriptHost host;
  fuzz_support::StartDisplay(host);
  std::string text;
  for (int c = 32; c <= 126; ++c) text.push_back(static_cast<char>(c));
  text += std::string("\0\x01\x7f\xff", 4);
  fuzz_support::RunUntilEnd([&] {
    DrawText(text, "fuzz", 0, 0, 0, 120);
    DrawText("Quarlen 0123456789 xyz", "fuzz", 600, 470, 2, 144);
    DrawText("A", "fuzz", -32768, -32768, -32768, 0);
  });
  fuzz_support::CleanScratchFolder();  // nothing of the input outlives it
  return 0;
}
