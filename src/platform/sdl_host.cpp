#include "platform/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <iostream>

// Placeholder: no window yet.
SdlHost::SdlHost() = default;
SdlHost::~SdlHost() = default;
bool SdlHost::OpenDisplay() { return false; }
void SdlHost::CloseDisplay() {}
void SdlHost::PrintLine(const std::string& line) { std::cerr << line << '\n'; }
bool SdlHost::PollKey(KeyCode&) { return false; }
double SdlHost::RawClock() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}
DateTime SdlHost::Now() { return DateTime{}; }
