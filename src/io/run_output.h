// The output file of one run: opened at Start from the path template and the first keyword, one
// record per find in the order the finds are numbered, the first failed write remembered so the
// user is told once, closed at the end of the run. The records' layout is OutputWriter's.
//
// Not thread-safe: the run writes under its own lock, which also keeps the records in ID order.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class OutputWriter;

// The file a run's output goes to: the template (file system's encoding) with every
// "#firstkeyword#" replaced by the first keyword (UTF-8) made safe for a file name.
std::string OutputPathOf(const std::string& pathTemplate, std::string_view firstKeyword);

class RunOutput {
public:
    RunOutput();  // no file: records go nowhere
    ~RunOutput();
    RunOutput(RunOutput&&) noexcept;
    RunOutput& operator=(RunOutput&&) noexcept;

    // Opens, for appending, the file `pathTemplate` (file system's encoding) names once every
    // "#firstkeyword#" in it is replaced by the first keyword (UTF-8) made safe for a file name
    // (SafeFileNamePart). False when it cannot be opened; Path() then names the file that was
    // tried, and `reason` (when given) says why (UTF-8).
    bool Open(const std::string& pathTemplate, std::string_view firstKeyword, bool asText,
              std::string* reason = nullptr);
    bool IsOpen() const;
    // The file's path in the file system's encoding; empty when none was asked for.
    const std::string& Path() const { return m_path; }

    // Writes one record (UTF-8) to the open file; without one it does nothing. False when the
    // record could not be written.
    bool Write(int id, std::string_view address, std::string_view title,
               std::string_view sourceUrl);
    // Whether a write has failed since the file was opened (closing keeps the answer).
    bool Failed() const { return m_failed; }
    // True once, after the first failed write.
    bool TakeFirstFailure();
    // The records that could not be written since the file was opened.
    int Unwritten() const { return m_unwritten; }
    // The records written since the file was opened.
    int Written() const { return m_written; }
    // The system's text for the first failed write (UTF-8); empty while none failed.
    const std::string& FailureReason() const { return m_failureReason; }

    void Close();
    // Closes the file and removes it when its Open made it and not one record has been written
    // to it since: a run that found nothing leaves no empty file behind. An older file is kept.
    void DiscardIfUnused();

private:
    std::string m_path;
    std::unique_ptr<OutputWriter> m_writer;
    bool m_failed = false;
    bool m_failureTaken = false;
    int m_unwritten = 0;
    int m_written = 0;
    std::string m_failureReason;
};
