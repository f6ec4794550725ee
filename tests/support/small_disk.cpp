/*
 * Mounts a 64 KiB tmpfs and fills it, or sets a file-size limit when mounting fails; the
 * destructor undoes whichever was set up.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace {

constexpr size_t kDiskBytes = 64 * 1024;
constexpr size_t kPage = 4096;

// Takes all but `room` bytes of the disk; with no room, writes until the disk says it is full.
void Fill(const std::string& folder, size_t room) {
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string page(kPage, 'f');
    // With room 10000, two whole pages are kept free, so 65536 - 8192 = 57344 bytes are written.
    // Room 0 asks for twice the disk, so writing stops only when a write fails.
    size_t left = room == 0 ? kDiskBytes * 2 : kDiskBytes - (room / kPage) * kPage;
    while (left > 0 && write(fd, page.data(), std::min(left, kPage)) > 0)
        left -= std::min(left, kPage);
    close(fd);
}

}  // namespace

SmallDisk::SmallDisk(const std::string& folder, rlim_t room) : m_folder(folder) {
    const std::string size = "size=" + std::to_string(kDiskBytes);
    m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
    if (m_mounted) {
        chmod(folder.c_str(), 0777);
        Fill(folder, static_cast<size_t>(room));
    } else {
        m_limit = std::make_unique<ScopedFileSizeLimit>(room);
    }
}

SmallDisk::~SmallDisk() {
    // The limit is lifted first, and MNT_DETACH unmounts even while files in the folder are still
    // open.
    m_limit.reset();
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
}

std::string SmallDisk::FullReason() const {
    return SystemErrorText(m_mounted ? ENOSPC : EFBIG);
}
