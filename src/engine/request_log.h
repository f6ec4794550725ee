// A log of every request of a run for bug reports: one line per request, appended to a file the
// user names. Each line holds, separated by TABs and ended by LF: the local time with
// milliseconds, the engine's display name or "链接" for a linked page, the URL (bytes outside
// printable ASCII as %XX), the outcome (the verdict of a results page, "fetched" or "forwarding"
// for a linked page, or the failure), the HTTP status (0 when none arrived), the body's bytes
// after decompression and the milliseconds the request took. UTF-8, as every log of the system
// is read with `less` and `grep`; an older log in code page 936 is appended to all the same (no
// reader of ours takes it in). Safe for many threads.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/append_file.h"
#include "text/cstring.h"

class RequestLog {
public:
    // Opens the file (file system's encoding) for appending, creating it when missing. False with
    // the system's reason (UTF-8) when it cannot be opened.
    bool Open(const std::string& fsPath, std::string* reason);

    // One request; a write that fails is dropped (the log must never stop a run).
    void Write(const CString& who, std::string_view url, std::string_view outcome, long status,
               size_t bytes, std::chrono::milliseconds elapsed);
    void Close();
    // Closes the file and removes it when this Open made it (a run that never began).
    void Discard();

private:
    std::mutex m_mutex;
    AppendFile m_file;
};

// The line Write appends, without its time and its LF (UTF-8); pure, for tests.
std::string RequestLogFields(const CString& who, std::string_view url, std::string_view outcome,
                             long status, size_t bytes, std::chrono::milliseconds elapsed);

// "2024-05-01 12:00:00.123" in local time.
std::string LogTimestamp(std::chrono::system_clock::time_point when);
