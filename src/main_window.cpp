// quarlen: the game in a window.
#include "frame/program.h"
#include "platform/sdl_host.h"

int main() {
  SdlHost host;
  return RunProgram(host);
}
