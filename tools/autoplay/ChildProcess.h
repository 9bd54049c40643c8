// ChildProcess: one program run with its standard input and output on pipes,
// read line by line with a deadline. Its standard error goes to a file.
//
// Nothing here trusts the child: every read has a time-out, a child that
// exits or closes its output ends the read with a reason, and the child is
// killed and reaped when the object goes.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace autoplay {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (a path) with argv and the current environment plus
    // `env` ("NAME=value" entries, overriding). Standard error is appended
    // to `stderrPath` (or discarded when empty). False with error() set when
    // the program cannot be started.
    [[nodiscard]] bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                             const std::string& stderrPath);

    // Writes `data` whole. False when the child no longer reads (it exited
    // or closed its input).
    [[nodiscard]] bool write(std::string_view data);

    // Reads one line (without its newline) within `timeoutMs`. False on
    // time-out, end of output or a line over `maxLineBytes`; error() says which.
    [[nodiscard]] bool readLine(std::string& line, int timeoutMs);

    // Closes the child's input and waits up to `timeoutMs` for it to end;
    // kills it after that. Returns the exit code, 128 + signal when a
    // signal ended it, or -1 when it was not running.
    int finish(int timeoutMs);

    // Kills the child at once (SIGKILL) and reaps it.
    void kill();

    [[nodiscard]] bool running() const { return pid_ > 0; }
    [[nodiscard]] const std::string& error() const { return error_; }
    // The child's peak resident set in KiB, once it was reaped (0 before).
    [[nodiscard]] long peakRssKb() const { return peakRssKb_; }

    static constexpr std::size_t maxLineBytes = 1 << 20;

private:
    void closeInput();
    int reap(int timeoutMs);

    pid_t pid_ = -1;        // the child while it runs, -1 after it was reaped
    int toChild_ = -1;      // write end of the child's standard input
    int fromChild_ = -1;    // read end of the child's standard output
    std::string buffer_;    // bytes read and not yet dropped
    std::size_t start_ = 0; // where in buffer_ the next line starts
    bool endOfOutput_ = false;
    int exitCode_ = -1;     // once reaped
    long peakRssKb_ = 0;
    std::string error_;
};

}  // namespace autoplay
