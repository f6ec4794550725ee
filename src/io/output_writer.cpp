#include "io/output_writer.h"

#include <algorithm>
#include <mutex>

#include "platform/file_system.h"
#include "text/ascii.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::mutex g_hookMutex;
std::function<void(int)> g_beforeRecordWrite;

void RunBeforeRecordWriteHook(int id) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_beforeRecordWrite) g_beforeRecordWrite(id);
}

// Control characters other than TAB, CR and LF, and DEL.
bool IsDroppedControl(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7F;
}

// The C1 control characters, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
std::string WithoutC1Controls(std::string utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (static_cast<unsigned char>(utf8[i]) == 0xC2 && next >= 0x80 && next <= 0x9F)
            ++i;
        else
            out += utf8[i];
    }
    return out;
}

// One CSV cell of a text already well-formed in its encoding. A page's text is made well-formed
// first: a lead byte left before a control character or a quote would otherwise pair with it,
// hiding the control character from the drop and, once the file is UTF-8, taking the closing
// quote of the cell into one "?". In well-formed text, code page 936 or UTF-8, no control
// character, quote, comma, CR or LF is part of another character, so each is dropped or quoted
// as a character of its own.
std::string CsvCell(std::string kept, bool fromWebPage) {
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

}  // namespace

std::string CsvRow(int id, const CString& address, const CString& title, const CString& url) {
    std::string row = CsvCell(std::to_string(id), false);
    for (const CString* cell : {&address, &title, &url})
        row += "," + CsvCell(WellFormedGbk(cell->view()), true);
    return row.append(kLineEnd);
}

std::string CsvRowUtf8(int id, std::string_view address, std::string_view title,
                       std::string_view url) {
    std::string row = CsvCell(std::to_string(id), false);
    for (std::string_view cell : {address, title, url})
        row += "," + CsvCell(WithoutC1Controls(WellFormedUtf8(cell)), true);
    return row.append(kLineEnd);
}

void SetBeforeRecordWriteHookForTesting(std::function<void(int id)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_beforeRecordWrite = std::move(hook);
}

OutputWriter::~OutputWriter() {
    Close();
}

bool OutputWriter::Open(const CString& path, bool asText) {
    return Open(FsPath(path), asText);
}

bool OutputWriter::Open(const std::string& fsPath, bool asText) {
    Close();
    if (!m_file.Open(fsPath)) return false;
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
        ok = EndTornRecord();
    }
    if (!ok) m_file.Discard();
    return ok;
}

std::string OutputWriter::Encoded(const CString& text) const {
    return m_utf8 ? Utf8(text) : text.str();
}

// A file whose last record was cut off (a crash, a full disk, an editor) is not extended on that
// record: an open quoted cell is closed and the line ended, so the torn record stays one
// readable, incomplete row and the next ones stay rows of their own. Every quote of a CSV file
// opens or closes a quoted cell (a doubled one inside a cell does both): an odd count leaves one
// open. A quote byte is never part of another character, in code page 936 or in UTF-8.
bool OutputWriter::EndTornRecord() {
    const std::optional<char> last = m_file.LastByte();
    if (!last) return true;  // write-only: nothing to check
    if (!m_asText && m_file.Count('"').value_or(0) % 2 == 1) return m_file.Append("\"\r\n");
    if (*last == '\n') return true;
    return m_file.Append(*last == '\r' ? "\n" : kLineEnd);
}

bool OutputWriter::IsOpen() const {
    return m_file.IsOpen();
}

bool OutputWriter::Write(int id, const CString& address, const CString& title,
                         const CString& sourceUrl) {
    if (!m_file.IsOpen()) return false;
    RunBeforeRecordWriteHook(id);
    if (!m_asText) return m_file.Append(Encoded(CString(CsvRow(id, address, title, sourceUrl))));
    std::string key = AsciiLowered(address.str());
    if (m_written.count(key)) return true;
    if (!m_file.Append(address.str() + std::string(kLineEnd))) return false;
    m_written.insert(std::move(key));
    return true;
}

bool OutputWriter::WriteUtf8(int id, std::string_view address, std::string_view title,
                             std::string_view sourceUrl) {
    if (m_asText || !m_utf8) return Write(id, Gbk(address), Gbk(title), Gbk(sourceUrl));
    if (!m_file.IsOpen()) return false;
    RunBeforeRecordWriteHook(id);
    return m_file.Append(CsvRowUtf8(id, address, title, sourceUrl));
}

void OutputWriter::Close() {
    m_file.Close();
    m_written.clear();
}

void OutputWriter::Discard() {
    m_file.Discard();
    m_written.clear();
}
