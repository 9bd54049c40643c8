// A readable file descriptor (standard input) as a stream buffer that reads
// in blocks and tells, without waiting, whether more input is at hand:
// in_avail() is what its buffer holds, else 1 when the descriptor is
// readable now (data or its end), else 0 (a read would wait).
// Driver::runStream reads it so that it flushes its answers only when it
// runs out of input. A request to end the process (Termination.h) that
// interrupts a read ends the input.
#pragma once

#include <array>
#include <streambuf>

namespace driver {

class FdInputBuffer : public std::streambuf {
public:
    explicit FdInputBuffer(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;
    std::streamsize showmanyc() override;

private:
    int fd_;
    std::array<char, 65536> buffer_{};
};

}  // namespace driver
