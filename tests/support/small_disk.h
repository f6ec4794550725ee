// A full disk for a test. Where this process may mount file systems (root, as in CI), a tmpfs of
// 64 KiB of its own is mounted on a folder and filled to leave the room asked for; elsewhere a
// file-size limit stands in for it (see file_size_limit.h), which the programs the test starts
// inherit. Either way a write beyond the room fails: ENOSPC on the tmpfs, EFBIG under the limit.
#pragma once

#include <sys/resource.h>
#include <memory>
#include <string>

#include "support/file_size_limit.h"

class SmallDisk {
public:
    // `folder` must exist and be empty. `room` is rounded down to whole 4 KiB pages on a tmpfs.
    SmallDisk(const std::string& folder, rlim_t room);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // The system's text for a write that finds the disk full.
    std::string FullReason() const;

private:
    std::string m_folder;
    bool m_mounted = false;
    std::unique_ptr<ScopedFileSizeLimit> m_limit;
};
