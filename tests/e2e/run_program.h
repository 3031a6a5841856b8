// Whole-program runs: the real tesserium binary in a child process, in a directory of
// its own, with its standard output, standard error and exit code captured.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct ProgramRun {
    int exitCode = -1;      // the exit status; -1 when the child did not exit by itself
    int signal = 0;         // the signal that ended the child, if one did
    bool timedOut = false;  // killed after the timeout
    double seconds = 0;     // wall-clock time from start to end
    std::string out;
    std::string err;
};

struct RunOptions {
    int timeoutMs = 60'000;
    int signalAfterMs = -1;  // when >= 0: send `signal` to the child this long after start
    int signal = SIGTERM;
};

// Runs program with args (not including argv[0]) in workDir, standard input /dev/null.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                      const RunOptions& options = {});
