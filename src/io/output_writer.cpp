#include "io/output_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/file_system.h"
#include "text/ascii.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::mutex g_hookMutex;
std::function<void(int)> g_beforeRecordWrite;

void RunBeforeRecordWriteHook(int id) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_beforeRecordWrite) g_beforeRecordWrite(id);
}

// Control characters other than TAB, CR and LF, and DEL. None of these bytes is ever the second
// byte of a code-page-936 character, so they are dropped byte by byte.
bool IsDroppedControl(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7F;
}

// One CSV cell. The bytes that shape a CSV file (quote, comma, CR, LF) never occur as the second
// byte of a code-page-936 character either.
std::string CsvCell(std::string_view text, bool fromWebPage) {
    std::string kept(text);
    if (fromWebPage)
        kept.erase(std::remove_if(kept.begin(), kept.end(), IsDroppedControl), kept.end());
    std::string cell;
    if (fromWebPage && !kept.empty() &&
        std::string_view("=+-@\t\r").find(kept.front()) != std::string_view::npos)
        cell += '\'';
    cell += kept;
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Whether a CSV file's text ends inside a quoted cell: every quote opens or closes one (a
// doubled quote inside a cell does both), so an odd count leaves one open.
bool EndsInsideQuotes(int fd, off_t size) {
    std::vector<char> chunk(1 << 16);
    size_t quotes = 0;
    for (off_t at = 0; at < size;) {
        const ssize_t n = pread(fd, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        quotes += static_cast<size_t>(std::count(chunk.data(), chunk.data() + n, '"'));
        at += n;
    }
    return quotes % 2 == 1;
}

}  // namespace

std::string CsvRow(int id, const CString& address, const CString& title, const CString& url) {
    std::string row = CsvCell(std::to_string(id), false);
    for (const CString* cell : {&address, &title, &url}) row += "," + CsvCell(cell->view(), true);
    return row.append(kLineEnd);
}

void SetBeforeRecordWriteHookForTesting(std::function<void(int id)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_beforeRecordWrite = std::move(hook);
}

OutputWriter::~OutputWriter() {
    Close();
}

// Opens the file, creating it only when it is missing, so that `created` tells whether a failure
// should take it away again. Reading is wanted only to look at the end of the file; a write-only
// file is still accepted.
bool OutputWriter::OpenFile(const std::string& fsPath, bool* created) {
    constexpr int kFlags = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    *created = false;
    for (int attempt = 0; attempt < 2 && m_fd < 0; ++attempt) {
        m_fd = open(fsPath.c_str(), O_RDWR | kFlags);
        if (m_fd < 0 && errno == EACCES) m_fd = open(fsPath.c_str(), O_WRONLY | kFlags);
        if (m_fd >= 0 || errno != ENOENT) break;
        m_fd = open(fsPath.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
        *created = m_fd >= 0;
        if (m_fd < 0 && errno != EEXIST) break;  // EEXIST: made by another meanwhile, open it
    }
    m_lastError = m_fd < 0 ? errno : 0;
    return m_fd >= 0;
}

bool OutputWriter::Open(const CString& path, bool asText) {
    Close();
    const std::string fsPath = FsPath(path);
    bool created = false;
    if (!OpenFile(fsPath, &created)) return false;
    m_asText = asText;
    m_written.clear();
    struct stat st {};
    bool ok = fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && st.st_size == 0 && !asText)
        ok = WriteRecord(Gbk("ID,邮箱地址,页面标题,来源页面").str() + std::string(kLineEnd));
    else if (ok && st.st_size > 0)
        ok = EndTornRecord();
    if (!ok) {
        Close();
        if (created) unlink(fsPath.c_str());
    }
    return ok;
}

// A file whose last record was cut off (a crash, a full disk, an editor) is not extended on that
// record: an open quoted cell is closed and the line ended, so the torn record stays one
// readable, incomplete row and the next ones stay rows of their own.
bool OutputWriter::EndTornRecord() {
    struct stat st {};
    char last = '\n';
    if (fstat(m_fd, &st) != 0) return false;
    if (pread(m_fd, &last, 1, st.st_size - 1) != 1) return true;  // write-only: nothing to check
    if (!m_asText && EndsInsideQuotes(m_fd, st.st_size)) return WriteRecord("\"\r\n");
    if (last == '\n') return true;
    return WriteRecord(last == '\r' ? "\n" : kLineEnd);
}

// One write(2) where the system takes the record whole; a part written before a failure is
// taken back, so that the file ends with whole records.
bool OutputWriter::WriteRecord(std::string_view record) {
    size_t done = 0;
    errno = 0;
    while (done < record.size()) {
        const ssize_t n = write(m_fd, record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done == record.size()) return true;
    m_lastError = errno != 0 ? errno : ENOSPC;
    struct stat st {};
    if (done > 0 && fstat(m_fd, &st) == 0)
        (void)ftruncate(m_fd, st.st_size - static_cast<off_t>(done));
    return false;
}

bool OutputWriter::IsOpen() const {
    return m_fd >= 0;
}

bool OutputWriter::Write(int id, const CString& address, const CString& title,
                         const CString& sourceUrl) {
    if (m_fd < 0) return false;
    RunBeforeRecordWriteHook(id);
    if (!m_asText) return WriteRecord(CsvRow(id, address, title, sourceUrl));
    std::string key = AsciiLowered(address.str());
    if (m_written.count(key)) return true;
    if (!WriteRecord(address.str() + std::string(kLineEnd))) return false;
    m_written.insert(std::move(key));
    return true;
}

void OutputWriter::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_written.clear();
}
