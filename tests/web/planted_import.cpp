// The page's program with one import more than the bridge implements, as a module built with
// another C library might have: a WASI function (which must answer "not supported" and leave
// the page working) or a function of the page's own namespace (which must stop the page with
// its name). Each is built without the build's import check, which would refuse it.
#include <cstdint>

#include "ui/forms.h"

#if defined(HARMCALC_PLANT_WASI)
extern "C" __attribute__((import_module("wasi_snapshot_preview1"), import_name("sock_accept")))
std::uint16_t
PlantedSockAccept(int fd, std::uint16_t flags, int* accepted);
#else
extern "C" __attribute__((import_module("harmcalc"), import_name("planted_missing"))) void
PlantedMissing();
#endif

int main(int argc, char* argv[]) {
#if defined(HARMCALC_PLANT_WASI)
    int accepted = -1;
    // ENOSYS: the page goes on only with the answer a system without the call gives.
    if (PlantedSockAccept(3, 0, &accepted) != 52)
        return 1;
#else
    PlantedMissing();
#endif
    return harmcalc::ui::StartUp(argc, argv);
}
