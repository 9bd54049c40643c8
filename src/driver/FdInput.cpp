#include "driver/FdInput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "driver/Termination.h"

namespace driver {

FdInputBuffer::int_type FdInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        // A request to end the process (Termination.h) stops the wait as
        // the end of the input; other signals only interrupt it.
        if (n < 0 && errno == EINTR && !terminationRequested()) continue;
        if (n <= 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
        return traits_type::to_int_type(*gptr());
    }
}

std::streamsize FdInputBuffer::showmanyc() {
    pollfd p{fd_, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 ? 1 : 0;
}

}  // namespace driver
