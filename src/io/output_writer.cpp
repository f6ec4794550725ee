#include "io/output_writer.h"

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
    if (!m_file.Open(FsPath(path))) return false;
    m_asText = asText;
    m_written.clear();
    const std::optional<uint64_t> size = m_file.Size();
    bool ok = size.has_value();
    m_utf8 = false;
    if (ok && *size == 0 && !asText) {
        // A new CSV file is UTF-8 with a mark, which every spreadsheet reads in any locale.
        m_utf8 = true;
        ok = m_file.Append(std::string(kUtf8Mark) + Encoded(Gbk("ID,邮箱地址,页面标题,来源页面")) +
                           std::string(kLineEnd));
    } else if (ok && *size > 0) {
        // A file is extended in the encoding it has, so that it never mixes two.
        m_utf8 = !asText && m_file.FirstBytes(kUtf8Mark.size()) == kUtf8Mark;
        ok = StartOnFreshLine();
    }
    if (!ok) Close();
    return ok;
}

std::string OutputWriter::Encoded(const CString& text) const {
    return m_utf8 ? Utf8(text) : text.str();
}

// A file whose last line was cut off (an editor, another program) is not extended on that line.
bool OutputWriter::StartOnFreshLine() {
    const std::optional<char> last = m_file.LastByte();
    if (!last) return true;  // write-only: nothing to check
    return *last == '\n' || m_file.Append(kLineEnd);
}

bool OutputWriter::IsOpen() const {
    return m_file.IsOpen();
}

bool OutputWriter::Write(int id, const CString& address, const CString& title,
                         const CString& sourceUrl) {
    if (!m_file.IsOpen()) return false;
    if (!m_asText) return m_file.Append(Encoded(CString(CsvRow(id, address, title, sourceUrl))));
    std::string key = AsciiLowered(address.str());
    if (m_written.count(key)) return true;
    if (!m_file.Append(address.str() + std::string(kLineEnd))) return false;
    m_written.insert(std::move(key));
    return true;
}

void OutputWriter::Close() {
    m_file.Close();
    m_written.clear();
}
