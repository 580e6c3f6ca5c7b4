#include "foundation/common/seam.h"

#include <cstdio>
#include <cstdlib>

namespace foundation {

void UnboundSeam(std::string_view seam) noexcept {
    // stdio rather than streams: this may run before or after the program's globals live.
    std::fprintf(stderr,
                 "Norvane: unbound seam %.*s: the library that owns it never registered it. "
                 "This is a defect of the build; stopping.\n",
                 static_cast<int>(seam.size()), seam.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace foundation
