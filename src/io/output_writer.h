// The output file of a run: every record shown in the results list, as text or CSV.
//
// The file is extended, never replaced, and each record is handed to the operating system as it
// is written (one write(2) per record), so a crash or a kill loses nothing that was shown.
// - Text: one address per line, each address once per writer (ASCII letter case ignored).
// - CSV: a heading row when the file is new or empty, then ID, address, page title and source
//   page per row, quoted as RFC 4180 says; a cell that a spreadsheet would take for a formula
//   gets a leading "'".
// Both have CR LF line ends. A text file is code page 936. A CSV file that is new (missing or
// empty) is UTF-8 with a byte-order mark; one that exists keeps its encoding: UTF-8 when it
// begins with the mark, else code page 936. Not thread-safe: the dialog writes under m_csList.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/append_file.h"
#include "text/cstring.h"

class OutputWriter {
public:
    OutputWriter() = default;
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // Opens the file at a code-page-936 path for appending (created when missing).
    bool Open(const CString& path, bool asText);
    bool IsOpen() const;
    // Writes one record and hands it to the operating system; false on a write error.
    bool Write(int id, const CString& address, const CString& title, const CString& sourceUrl);
    void Close();

private:
    bool StartOnFreshLine();
    // Code-page-936 text in the file's encoding.
    std::string Encoded(const CString& text) const;

    AppendFile m_file;
    bool m_asText = true;
    bool m_utf8 = false;                        // records are written in UTF-8
    std::unordered_set<std::string> m_written;  // lower-cased addresses of the text format
};
