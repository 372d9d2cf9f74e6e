// Where the window program's messages go when no console shows them.
//
// On Windows the window program runs without a console. What it writes to
// std::cerr is kept in quarlen.log in its user folder (or the --folder it was
// given), saved after every line, and also goes to the standard error stream
// when it was started with one (from a console, or redirected). When it ends
// with a failure and has no such stream, the messages show in a message box;
// when it has no standard output, what it printed there (--help, --version)
// shows in one too. Elsewhere both streams stay as they are.
#pragma once

// Runs program(argc, argv) with the streams set up so, and returns its status.
int RunWithMessages(int argc, char** argv, int (*program)(int, char**));
