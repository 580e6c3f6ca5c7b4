/*
 * True when stat succeeds on the path as resolved for reading, for files and folders alike.
 */
#include "foundation/text/path_exists.h"

#include <sys/stat.h>

#include "platform/files/paths.h"

namespace foundation {

bool PathExists(const std::string& path) {
    struct stat status {};
    return ::stat(platform::ResolvePathForRead(path).c_str(), &status) == 0;
}

}  // namespace foundation
