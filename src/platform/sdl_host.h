// The window backend (SDL2).
#pragma once

#include "platform/host.h"

class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;
  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  double RawClock() override;
  DateTime Now() override;
};
