// quarlen.html: the game in a web page.
#include <emscripten.h>

#include "frame/program.h"
#include "platform/web_host.h"

EM_JS(void, quarlen_ended, (int status), { Module.quarlenHost.ended(status); });

int main() {
  WebHost host;
  const int status = RunProgram(host);
  quarlen_ended(status);
  return status;
}
