// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/descriptor_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace solve_tool {

namespace {

/// Waits until fd is ready for events, for descriptors a caller left non-blocking; false when
/// waiting itself fails.
bool waitFor(int fd, short events) {
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0)
        if (errno != EINTR) return false;
    return true;
}

/// The call failed only for now: it was interrupted, or fd was not ready and now is.
bool worthRetrying(int fd, short events) {
    return errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, events));
}

}  // namespace

bool openStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Read-only for output too: writing there still fails as it did on the closed
        // descriptor, so the tool reports it, while no file opened later takes its number.
        // The lower descriptors are open, so this one is the lowest free.
        if (::open("/dev/null", O_RDONLY) != fd) return false;
    }
    return true;
}

TDescriptorReader::int_type TDescriptorReader::underflow() {
    while (!FEnded) {
        const ssize_t got = ::read(FFd, FBuffer.data(), FBuffer.size());
        if (got > 0) {
            setg(FBuffer.data(), FBuffer.data(), FBuffer.data() + got);
            return traits_type::to_int_type(*gptr());
        }
        if (got < 0 && worthRetrying(FFd, POLLIN)) continue;
        if (got < 0) FError = errno;
        // A terminal gives more after an end of file; the input still ends at the first.
        FEnded = true;
    }
    return traits_type::eof();
}

TDescriptorWriter::TDescriptorWriter(int fd) : FFd(fd) {
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
}

bool TDescriptorWriter::drain() {
    const char *next = pbase();
    while (FError == 0 && next < pptr()) {
        const ssize_t put = ::write(FFd, next, static_cast<std::size_t>(pptr() - next));
        if (put >= 0)
            next += put;
        else if (!worthRetrying(FFd, POLLOUT))
            FError = errno;
    }
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    return FError == 0;
}

TDescriptorWriter::int_type TDescriptorWriter::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int TDescriptorWriter::sync() {
    return drain() ? 0 : -1;
}

}  // namespace solve_tool
