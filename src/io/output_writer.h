// The output file of a run: every record shown in the results list, as text or CSV.
#pragma once

#include <cstdio>
#include <string>
#include <unordered_set>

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
};
