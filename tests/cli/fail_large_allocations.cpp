// Loaded into the companion by its tests through LD_PRELOAD: makes large allocations fail, as
// memory that has run out would, while the small ones of its start succeed.
//
//   HARMCALC_TEST_MALLOC_LIMIT=N    malloc or realloc of N bytes or more returns null with ENOMEM

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* memory, std::size_t size);

namespace {

bool Refused(std::size_t size) {
    // Read on every call: getenv allocates nothing, and the loader may call this before any
    // static initialiser has run.
    const char* const limit = std::getenv("HARMCALC_TEST_MALLOC_LIMIT");
    if (limit != nullptr && size >= std::strtoull(limit, nullptr, 10)) {
        errno = ENOMEM;
        return true;
    }
    return false;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    return Refused(size) ? nullptr : __libc_malloc(size);
}

extern "C" void* realloc(void* memory, std::size_t size) {
    return Refused(size) ? nullptr : __libc_realloc(memory, size);
}
