#include "engine/request_log.h"

#include <cstdio>
#include <ctime>

#include "platform/file_system.h"
#include "text/code_page.h"

namespace {

// A field on one line: a control byte, and every byte above ASCII when `ascii` asks for it, is
// written as %XX, which is how a URL escapes it anyway.
std::string OneLine(std::string_view text, bool ascii) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || (ascii && u >= 0x80)) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string LogTimestamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()) % 1000;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis.count()));
    return text;
}

std::string RequestLogFields(const CString& who, std::string_view url, std::string_view outcome,
                             long status, size_t bytes, std::chrono::milliseconds elapsed) {
    // A URL holds ASCII as it is sent; raw bytes of a page's link, in whatever encoding, would
    // make the line no UTF-8.
    return OneLine(Utf8(who), false) + "\t" + OneLine(url, true) + "\t" + OneLine(outcome, true) +
           "\t" + std::to_string(status) + "\t" + std::to_string(bytes) + "\t" +
           std::to_string(elapsed.count());
}

bool RequestLog::Open(const std::string& fsPath, std::string* reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file.Open(fsPath)) return true;
    // Without an error number the path named a folder or a device.
    if (reason)
        *reason = m_file.LastError() != 0 ? SystemErrorText(m_file.LastError()) : kNotRegularFile;
    return false;
}

void RequestLog::Write(const CString& who, std::string_view url, std::string_view outcome,
                       long status, size_t bytes, std::chrono::milliseconds elapsed) {
    const std::string line = LogTimestamp(std::chrono::system_clock::now()) + "\t" +
                             RequestLogFields(who, url, outcome, status, bytes, elapsed) + "\n";
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file.IsOpen()) (void)m_file.Append(line);
}

void RequestLog::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file.Close();
}

void RequestLog::Discard() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file.Discard();
}
