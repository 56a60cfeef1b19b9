#include "common/std_descriptors.h"

#ifdef _WIN32
#include <io.h>

#include <cstdint>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace harmcalc {

namespace {

#ifdef _WIN32
// A standard handle that was never given is no descriptor at all (or, for a program with no
// console, one the runtime marks with -2).
bool IsClosed(int fd) {
    const intptr_t handle = _get_osfhandle(fd);
    return handle == -1 || handle == -2;
}
#else
bool IsClosed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}
#endif

}  // namespace

ClosedStandardDescriptors ReopenClosedStandardDescriptors() {
    const ClosedStandardDescriptors closed{IsClosed(0), IsClosed(1)};
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (!IsClosed(fd))
            continue;
        // open() returns the lowest free number, which is fd itself as the lower ones are open.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0)
            close(opened);
    }
#endif
    return closed;
}

}  // namespace harmcalc
