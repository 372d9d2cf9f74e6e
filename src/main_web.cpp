// quarlen.html: the game in a web page.
#include <emscripten.h>

#include "frame/power_on.h"
#include "frame/program.h"
#include "platform/folders.h"
#include "platform/web_host.h"

EM_JS(void, quarlen_ended, (int status), { Module.quarlenHost.ended(status); });

int main() {
  // The page's fonts and levels under /bundle, everything the game writes in
  // /quarlen, which the page keeps in the browser's storage (web/host.js).
  UseMergedFolders("/quarlen", "/bundle");
  PowerOn();
  WebHost host;
  const int status = RunProgram(host);
  quarlen_ended(status);
  return status;
}
