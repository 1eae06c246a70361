#include "fontwarmup.h"

#include <dlfcn.h>

#include <system_error>

namespace velmo {

FontConfigWarmUp::FontConfigWarmUp() {
    // Looked up, not linked: whether Qt uses fontconfig is a matter of its
    // build, and when it does, Qt's own library has loaded it already.
    using Init = int (*)();
    auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init == nullptr) return;
    try {
        thread_ = std::thread(init);
    } catch (const std::system_error&) {
        // Without a thread Qt reads the configuration when it first needs it.
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace velmo
