// The one way the program ends on a failure it cannot go on from: back to
// text mode, one line on the text screen, a non-zero status (declared in
// host.h beside EndProgram).
#include "platform/host.h"
#include "platform/video.h"

void FailProgram(const std::string& message) {
  TextMode80x25();
  CurrentHost().PrintLine(message);
  EndProgram(1);
}
