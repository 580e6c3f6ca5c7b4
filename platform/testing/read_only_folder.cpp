/*
 * Removes write permission from the folder and, where the capability calls succeed, drops three
 * file-access capabilities from the thread's effective set; the destructor puts both back, and
 * Effective checks whether a create really fails.
 */
#include "platform/testing/read_only_folder.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

ReadOnlyFolder::ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    // If reading the capabilities fails, only the permission change applies.
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // These capabilities are all numbered below 32, so they sit in the first data word.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    changed_ = syscall(SYS_capset, &header_, lowered) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (changed_) syscall(SYS_capset, &header_, saved_);
    fs::permissions(folder_, fs::perms::owner_all);
}

bool ReadOnlyFolder::Effective() const {
    const fs::path probe = folder_ / "probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

}  // namespace testing_support
