#include "io/output_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "text/ascii.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One CSV cell. The bytes that shape a CSV file (quote, comma, CR, LF) never occur as the second
// byte of a code-page-936 character, so they are handled byte by byte.
std::string CsvCell(std::string_view text, bool fromWebPage) {
    std::string cell;
    if (fromWebPage && !text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        cell += '\'';
    cell.append(text);
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvRow(int id, const CString& address, const CString& title, const CString& url) {
    std::string row = CsvCell(std::to_string(id), false);
    for (const CString* cell : {&address, &title, &url}) row += "," + CsvCell(cell->view(), true);
    return row.append(kLineEnd);
}

}  // namespace

OutputWriter::~OutputWriter() {
    Close();
}

bool OutputWriter::Open(const CString& path, bool asText) {
    Close();
    const std::string fsPath = FsPath(path);
    // Reading is wanted only to look at the last byte; a write-only file is still accepted.
    m_fd = open(fsPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0 && errno == EACCES)
        m_fd = open(fsPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) return false;
    m_asText = asText;
    m_written.clear();
    struct stat st {};
    bool ok = fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    m_utf8 = false;
    if (ok && st.st_size == 0 && !asText) {
        // A new CSV file is UTF-8 with a mark, which every spreadsheet reads in any locale.
        m_utf8 = true;
        ok = WriteAll(m_fd, std::string(kUtf8Mark) + Encoded(Gbk("ID,邮箱地址,页面标题,来源页面")) +
                                std::string(kLineEnd));
    } else if (ok && st.st_size > 0) {
        // A file is extended in the encoding it has, so that it never mixes two.
        m_utf8 = !asText && StartsWithUtf8Mark();
        ok = StartOnFreshLine();
    }
    if (!ok) Close();
    return ok;
}

bool OutputWriter::StartsWithUtf8Mark() const {
    char head[3] = {};
    return pread(m_fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::string_view(head, sizeof head) == kUtf8Mark;
}

std::string OutputWriter::Encoded(const CString& text) const {
    return m_utf8 ? Utf8(text) : text.str();
}

// A file whose last line was cut off (an editor, another program) is not extended on that line.
bool OutputWriter::StartOnFreshLine() {
    struct stat st {};
    char last = '\n';
    if (fstat(m_fd, &st) != 0) return false;
    if (pread(m_fd, &last, 1, st.st_size - 1) != 1) return true;  // write-only: nothing to check
    return last == '\n' || WriteAll(m_fd, kLineEnd);
}

bool OutputWriter::IsOpen() const {
    return m_fd >= 0;
}

bool OutputWriter::Write(int id, const CString& address, const CString& title,
                         const CString& sourceUrl) {
    if (m_fd < 0) return false;
    if (!m_asText) return WriteAll(m_fd, Encoded(CString(CsvRow(id, address, title, sourceUrl))));
    std::string key = AsciiLowered(address.str());
    if (m_written.count(key)) return true;
    if (!WriteAll(m_fd, address.str() + std::string(kLineEnd))) return false;
    m_written.insert(std::move(key));
    return true;
}

void OutputWriter::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_written.clear();
}
