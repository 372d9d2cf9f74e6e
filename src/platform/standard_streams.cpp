/*
 * Turns a failed write to standard output into a failing exit status, flushing the C++ stream
 * first since its bytes may pass on into the C one.
 */
#include "platform/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int FinishStandardOutput(const std::string& program, int status, bool outputClosed, int failureStatus) {
  std::cout.flush();
  const bool streamFailed = std::cout.bad();
  // Cleared so that the reason comes from this flush, not an older error.
  errno = 0;
  const bool flushFailed = std::fflush(stdout) != 0;
  const int flushError = errno;
  if (!streamFailed && !flushFailed && !std::ferror(stdout)) return status;
  std::string reason = outputClosed ? "it is closed"
                       : flushFailed && flushError != 0 ? std::strerror(flushError)
                                                        : "a write failed";
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program.c_str(), reason.c_str());
  return status == 0 ? failureStatus : status;
}
