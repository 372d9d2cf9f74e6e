#include "sdl/console_messages.h"

#if defined(_WIN32)

#include <iostream>
#include <streambuf>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The name is ours (files.h); windows.h makes it a macro for its own call.
#undef ReplaceFile

namespace {

constexpr const char* kLogName = "quarlen.log";
// A log longer than this keeps its start: a flood of one message says nothing new.
constexpr size_t kLogLimit = 64 * 1024;

bool HasStream(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Keeps what is written (up to kLogLimit), passes it on to the stream it
// replaced when there is one, and with a log saves the text after each line.
class KeptText : public std::streambuf {
 public:
  KeptText(std::streambuf* through, bool log) : through_(through), log_(log) {}
  const std::string& text() const { return text_; }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    const char ch = static_cast<char>(c);
    xsputn(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (through_ != nullptr) through_->sputn(s, n);
    bool line = false;
    for (std::streamsize i = 0; i < n; ++i) {
      if (text_.size() < kLogLimit) text_.push_back(s[i]);
      line = line || s[i] == '\n';
    }
    if (line && log_) SaveLog();
    return n;
  }
  int sync() override {
    if (through_ != nullptr) through_->pubsync();
    return 0;
  }

 private:
  void SaveLog() { ReplaceFile(kLogName, Bytes(text_.begin(), text_.end())); }

  std::streambuf* through_;
  bool log_;
  std::string text_;
};

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

void ShowBox(const std::string& text, UINT icon) {
  MessageBoxW(nullptr, Wide(text).c_str(), L"Quarlen", MB_OK | MB_SETFOREGROUND | icon);
}

}  // namespace

int RunWithMessages(int argc, char** argv, int (*program)(int, char**)) {
  const bool errorStream = HasStream(STD_ERROR_HANDLE);
  const bool outputStream = HasStream(STD_OUTPUT_HANDLE);
  // The user folder until the program chooses its folders, so that even a
  // message about the command line has a place.
  UseMergedFolders(DefaultUserFolder(), DefaultDataFolder());
  KeptText errors(errorStream ? std::cerr.rdbuf() : nullptr, true);
  KeptText output(outputStream ? std::cout.rdbuf() : nullptr, false);
  std::streambuf* const oldErrors = std::cerr.rdbuf(&errors);
  std::streambuf* const oldOutput = std::cout.rdbuf(&output);
  const int status = program(argc, argv);
  std::cerr.rdbuf(oldErrors);
  std::cout.rdbuf(oldOutput);
  if (status != 0 && !errorStream) {
    ShowBox(errors.text().empty() ? "Quarlen ended with status " + std::to_string(status) : errors.text(),
            MB_ICONERROR);
  } else if (!outputStream && !output.text().empty()) {
    ShowBox(output.text(), MB_ICONINFORMATION);
  }
  return status;
}

#else

int RunWithMessages(int argc, char** argv, int (*program)(int, char**)) { return program(argc, argv); }

#endif
