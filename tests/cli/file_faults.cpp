// Loaded into the companion by its tests through LD_PRELOAD: the faults of files that a test
// cannot make happen on its own.
//
//   HARMCALC_TEST_HOLD_WRITES=FILE     the first write to a descriptor above 2 creates FILE and
//                                      then waits for ever, so that a signal finds it mid-write
//   HARMCALC_TEST_NO_UNNAMED_FILES=1   open with O_TMPFILE fails as on a file system without it
//   HARMCALC_TEST_FAIL_CLOSE=WHICH     close fails with EIO after closing: of standard output
//                                      (stdout) or of any descriptor above 2 (files)

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool Set(const char* name, const char* value) {
    const char* const set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
}

bool Refused(int flags) {
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE && Set("HARMCALC_TEST_NO_UNNAMED_FILES", "1")) {
        errno = EOPNOTSUPP;
        return true;
    }
#endif
    (void)flags;
    return false;
}

// The mode argument is there when the flags create a file.
mode_t ModeOf(int flags, va_list arguments) {
#ifdef O_TMPFILE
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        return static_cast<mode_t>(va_arg(arguments, int));
#else
    if ((flags & O_CREAT) != 0)
        return static_cast<mode_t>(va_arg(arguments, int));
#endif
    return 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Refused(flags))
        return -1;
    static auto* const next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Refused(flags))
        return -1;
    static auto* const next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    const char* const marker = std::getenv("HARMCALC_TEST_HOLD_WRITES");
    if (fd > 2 && marker != nullptr) {
        static auto* const next_open = Next<int (*)(const char*, int, ...)>("open");
        const int file = next_open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file >= 0)
            close(file);
        for (;;)
            pause();
    }
    static auto* const next = Next<ssize_t (*)(int, const void*, std::size_t)>("write");
    return next(fd, data, size);
}

extern "C" int close(int fd) {
    static auto* const next = Next<int (*)(int)>("close");
    const int closed = next(fd);
    if (closed == 0 && ((fd == 1 && Set("HARMCALC_TEST_FAIL_CLOSE", "stdout")) ||
                        (fd > 2 && Set("HARMCALC_TEST_FAIL_CLOSE", "files")))) {
        errno = EIO;
        return -1;
    }
    return closed;
}
