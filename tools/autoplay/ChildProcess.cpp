/*
 * Starts a program with posix_spawn, talks to it over two pipes and collects its exit status.
 * After start(), callers alternate write() and readLine(); finish() ends the child in an orderly
 * way, kill() at once, and both go through reap(). Output is gathered in one buffer from which
 * lines are cut, and descriptors and the process id are set to -1 once released, so repeated calls
 * to finish() or kill() do no harm.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves declaring this variable to the program.
extern char** environ;

namespace autoplay {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative time-out as waiting without end.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The current environment with `extra` entries replacing same-named ones.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> out;
    auto overridden = [&](const char* entry) {
        const char* eq = std::strchr(entry, '=');
        // The length includes the equals sign, so the whole name must match: an extra entry
        // "PATH=/x" replaces "PATH=/bin" but leaves "PATH_INFO=1" alone.
        const std::size_t n = eq ? static_cast<std::size_t>(eq - entry) + 1 : std::strlen(entry);
        for (const std::string& e : extra) {
            if (e.compare(0, n, entry, n) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; e && *e; ++e) {
        if (!overridden(*e)) out.emplace_back(*e);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// Builds the null-terminated array that posix_spawn expects. The pointers lead into the given
// strings, which must stay alive and unchanged while the array is in use.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ChildProcess::~ChildProcess() {
    kill();
}

bool ChildProcess::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& stderrPath) {
    if (pid_ > 0 || argv.empty()) {
        error_ = argv.empty() ? "no program given" : "already running";
        return false;
    }
    // A child that stops reading must not kill us with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends out of children that other threads start meanwhile. A
    // stray copy of a write end would stop the reader from ever seeing the end of the stream.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates at 0 and 1 do not inherit close-on-exec, so they are the only pipe ends the
    // child keeps.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string errPath = stderrPath.empty() ? "/dev/null" : stderrPath;
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = mergedEnvironment(env);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(envs);
    // Takes argv[0] as a path, without searching PATH. Failure comes back as the return value, not
    // in errno, hence strerror(rc) below.
    const int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held out[1] itself, reading would never
    // report the end of the output after the child exits.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        pid_ = -1;
        error_ = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    toChild_ = in[1];
    fromChild_ = out[0];
    // Clears what an earlier run of the same object may have left.
    buffer_.clear();
    start_ = 0;
    endOfOutput_ = false;
    exitCode_ = -1;
    return true;
}

// Loops because a pipe may accept only part of the data at a time. With SIGPIPE ignored, a child
// that closed its input shows up here as an error return.
bool ChildProcess::write(std::string_view data) {
    if (toChild_ < 0) {
        error_ = "the game's input is closed";
        return false;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(toChild_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = "the game stopped reading its input (" + std::string(std::strerror(errno)) + ")";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ChildProcess::readLine(std::string& line, int timeoutMs) {
    // The clock is read only once the line has to be waited for.
    std::optional<Clock::time_point> deadline;
    // Buffered lines are served before anything else is checked, so complete lines printed just
    // before an exit are still delivered.
    for (;;) {
        const std::size_t nl = buffer_.find('\n', start_);
        if (nl != std::string::npos) {
            line.assign(buffer_, start_, nl - start_);
            // With "ok\nre" in the buffer, this call returns "ok" and moves start_ to 3; the next
            // call finds no newline, drops those 3 bytes and reads on after "re".
            start_ = nl + 1;
            return true;
        }
        // Only an unfinished line is left: the lines returned go before more
        // is read (one move per read, not one per line).
        buffer_.erase(0, start_);
        start_ = 0;
        // Bounds the memory used when a child prints without newlines.
        if (buffer_.size() > maxLineBytes) {
            error_ = "the game printed a line longer than " + std::to_string(maxLineBytes) + " bytes";
            return false;
        }
        // A last line without its newline is not returned; it ends in this error.
        if (endOfOutput_ || fromChild_ < 0) {
            error_ = "the game closed its output (it exited)";
            return false;
        }
        // Set once per call, so output trickling in without a newline cannot extend the wait.
        if (!deadline) deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd p{fromChild_, POLLIN, 0};
        const int ready = poll(&p, 1, msLeft(*deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            error_ = "no answer from the game within " + std::to_string(timeoutMs) + " ms (it hangs)";
            return false;
        }
        char chunk[65536];
        const ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The flag is checked on the next pass, which reports the closed output.
            endOfOutput_ = true;
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

// The child sees the end of its standard input.
void ChildProcess::closeInput() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
}

// Waits for the child to end, kills it when the time is up, and records its exit code. Once the
// child is gone, it just returns the recorded code.
int ChildProcess::reap(int timeoutMs) {
    if (pid_ <= 0) return exitCode_;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        rusage usage{};
        const pid_t r = wait4(pid_, &status, WNOHANG, &usage);
        if (r == pid_) {
            peakRssKb_ = usage.ru_maxrss;
            break;
        }
        // There is no such child to wait for any more, so the exit code stays as it was.
        if (r < 0 && errno != EINTR) {
            pid_ = -1;
            return exitCode_;
        }
        if (msLeft(deadline) == 0) {
            ::kill(pid_, SIGKILL);
            // This wait may block: SIGKILL cannot be caught or ignored by the child.
            wait4(pid_, &status, 0, &usage);
            break;
        }
        // An exiting game closes its output: that is waited for on the pipe
        // (what it still prints is dropped: no line is read after this)
        // instead of in fixed sleeps.
        if (fromChild_ >= 0 && !endOfOutput_) {
            pollfd p{fromChild_, POLLIN, 0};
            // Reading also keeps a child from blocking on a full pipe while it exits. The 50 ms
            // cap makes the loop ask wait4 again even if the output stays open and silent.
            if (poll(&p, 1, std::min(msLeft(deadline), 50)) > 0) {
                char chunk[65536];
                const ssize_t n = read(fromChild_, chunk, sizeof chunk);
                if (n == 0 || (n < 0 && errno != EINTR)) endOfOutput_ = true;
            }
            continue;
        }
        // The output is closed but the process has not ended yet, so there is nothing left to
        // poll.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    pid_ = -1;
    // An exit with code 3 gives 3; a death by SIGKILL, signal 9, gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return exitCode_;
}

int ChildProcess::finish(int timeoutMs) {
    closeInput();
    const int code = reap(timeoutMs);
    // Closed only after reaping, because reap() drains this pipe while it waits.
    if (fromChild_ >= 0) close(fromChild_);
    fromChild_ = -1;
    return code;
}

void ChildProcess::kill() {
    closeInput();
    // The check matters: kill() with -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    reap(1000);
    if (fromChild_ >= 0) close(fromChild_);
    fromChild_ = -1;
}

}  // namespace autoplay
