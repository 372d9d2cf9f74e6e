// The three standard streams of a program.
//
// A program started with one of them closed would hand that descriptor to
// the first file or socket it opens, and its messages (or a recording on
// standard output) would then land in that file or socket. Each program
// therefore fills the closed ones first; and it reports a failed write to
// standard output as a failure, not as success.
#pragma once

#include <string>

struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool errors = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed; with
// outputMustWork, a closed standard output gets /dev/full instead where there
// is one, so that every write there fails as it would have. Call it first in
// main, before anything opens a file or a socket. Nothing on Windows.
ClosedStreams OpenClosedStandardStreams(bool outputMustWork = false);

// Flushes standard output (both the C and the C++ streams). When a write
// there failed, says so in one line on standard error ("PROGRAM: cannot
// write to standard output: REASON") and returns failureStatus if status is
// 0; otherwise returns status.
int FinishStandardOutput(const std::string& program, int status, bool outputClosed, int failureStatus = 1);

// While one lives, standard error goes to /dev/null: for a library that
// prints its own complaints there when it finds nothing to use (a sound
// system without a sound device), where the program's answer is silence.
// Nothing on Windows.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};
