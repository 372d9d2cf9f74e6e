// The key-script parser, on any text.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto host = ScriptHost::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
  // A failure always says which line and why, in printable characters.
  if (!host && error.rfind("line ", 0) != 0) __builtin_trap();
  for (const char c : error) {
    if (c < 32 || c > 126) __builtin_trap();
  }
  return 0;
}
