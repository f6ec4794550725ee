// The output file of a run: every record shown in the results list, as text or CSV.
//
// The file is extended, never replaced, and each record is handed to the operating system as it
// is written (one write(2) per record), so a crash or a kill loses nothing that was shown.
// - Text: one address per line, each address once per writer (ASCII letter case ignored).
// - CSV: a heading row when the file is new or empty, then ID, address, page title and source
//   page per row, quoted as RFC 4180 says; a cell that a spreadsheet would take for a formula
//   gets a leading "'", and a cell from a page is well-formed text (a byte or pair code page 936
//   does not define is one "?") that holds no control character but TAB, CR and LF (the others,
//   DEL included, are dropped: `cat` of the file must not replay escape sequences).
// - A record that cannot be written whole (a full disk) is taken back, so the file never holds a
//   torn one; a file that a crash left with a torn last record (its last line cut, or a quoted
//   cell left open) gets that record ended before anything is appended.
// Both have CR LF line ends. A text file is code page 936. A CSV file that is new (missing or
// empty) is UTF-8 with a byte-order mark; one that exists keeps its encoding: UTF-8 when it
// begins with the mark, else code page 936. Not thread-safe: the dialog writes under m_csList.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/append_file.h"
#include "text/cstring.h"

class OutputWriter {
public:
    OutputWriter() = default;
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // Opens the file at a code-page-936 path for appending (created when missing). A file this
    // call created is removed again when it cannot be made ready, so a refused open leaves
    // nothing behind.
    bool Open(const CString& path, bool asText);
    // The same at a path in the file system's encoding.
    bool Open(const std::string& fsPath, bool asText);
    bool IsOpen() const;
    // Writes one record and hands it to the operating system; false on a write error, which
    // LastError() then names (an errno value).
    bool Write(int id, const CString& address, const CString& title, const CString& sourceUrl);
    // The same record given in UTF-8: a UTF-8 file takes it as it is, the others in code page
    // 936 (a character that code page lacks becomes "?").
    bool WriteUtf8(int id, std::string_view address, std::string_view title,
                   std::string_view sourceUrl);
    int LastError() const { return m_file.LastError(); }
    void Close();
    // Closes the file and removes it when this Open made it.
    void Discard();

private:
    bool EndTornRecord();
    // Code-page-936 text in the file's encoding.
    std::string Encoded(const CString& text) const;

    AppendFile m_file;
    bool m_asText = true;
    bool m_utf8 = false;                        // records are written in UTF-8
    std::unordered_set<std::string> m_written;  // lower-cased addresses of the text format
};

// The record's cells in the CSV file: what a page gave, made well-formed, without the control
// characters dropped there, guarded against formulas and quoted as needed. Pure.
std::string CsvRow(int id, const CString& address, const CString& title, const CString& url);
// The same row of UTF-8 cells, in UTF-8 (the C1 control characters dropped too).
std::string CsvRowUtf8(int id, std::string_view address, std::string_view title,
                       std::string_view url);

// Called with each record's ID just before it is written; tests stop the process there to see
// what a crash at that moment leaves. An empty function removes it.
void SetBeforeRecordWriteHookForTesting(std::function<void(int id)> hook);
