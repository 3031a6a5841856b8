/*
 * Starts a program by fork and execv, gathers both output streams through pipes and reports how it
 * ended. A single poll loop handles reading, the timeout and the optional signal, so a child
 * filling one pipe is not stuck while the other is awaited. The child is reaped after that loop.
 */
#include "e2e/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

int MillisSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                      const RunOptions& options)
{
    ProgramRun run;
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec drops these descriptors at execv; the dup2 copies on 1 and 2 lack the flag and
    // survive.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    std::vector<std::string> argvStrings;
    argvStrings.push_back(program);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into argvStrings, which must not change before execv.
    for (std::string& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // A failed setup shows up as exit code 126, a failed execv as 127; _exit skips the
        // parent's inherited exit handlers and stdio buffers.
        if (in < 0 || dup2(in, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(126);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // If the parent kept the write ends, read would never report end of file and each run would
    // last until its timeout.
    close(outPipe[1]);
    close(errPipe[1]);

    bool signalled = false;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int openPipes = 2;
    while (openPipes > 0) {
        const int elapsed = MillisSince(start);
        if (elapsed >= options.timeoutMs) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        int wait = options.timeoutMs - elapsed;
        if (options.signalAfterMs >= 0 && !signalled) {
            if (elapsed >= options.signalAfterMs) {
                kill(pid, options.signal);
                signalled = true;
            } else {
                // With a 60000 ms timeout, a signal due at 500 and 120 elapsed, poll waits 380 ms,
                // not 59880.
                wait = std::min(wait, options.signalAfterMs - elapsed);
            }
        }
        const int ready = poll(fds, 2, wait);
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the other pipe can still be drained.
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    run.seconds = MillisSince(start) / 1000.0;
    // A child ended by a signal keeps exitCode at -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}
