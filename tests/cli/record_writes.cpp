// Loaded into the companion by its tests through LD_PRELOAD: records each write to standard
// error, so that a test can tell one write from several.
//
//   HARMCALC_TEST_WRITES=FILE    each write to descriptor 2 appended to FILE as "LENGTH:BYTES"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, std::size_t);

WriteFunction SystemWrite() {
    static auto* const next = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return next;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    const ssize_t written = SystemWrite()(fd, data, size);
    const char* const log = std::getenv("HARMCALC_TEST_WRITES");
    if (fd == 2 && log != nullptr) {
        const int file = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        char head[32];
        const int head_size = std::snprintf(head, sizeof head, "%zu:", size);
        SystemWrite()(file, head, static_cast<std::size_t>(head_size));
        SystemWrite()(file, data, size);
        close(file);
    }
    return written;
}
