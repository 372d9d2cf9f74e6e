// Start-up, the chain of screens and shutdown.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"

// The 256-byte mode information block of the VESA BIOS Extension.
using ModeInfo = std::array<uint8_t, 256>;

// VBE 4F01h for mode: fills info; sets error to -1 when the status is not
// 004Fh, and leaves it as the caller set it otherwise.
void GetVbeModeInfo(uint16_t mode, ModeInfo& info, int16_t& error);
// VBE 4F02h for mode; sets error to -1 when the status is not 004Fh.
void SetVbeMode(uint16_t mode, int16_t& error);

// Runs the whole program on the host; returns the exit status.
int RunProgram(Host& host);
