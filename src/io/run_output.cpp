/*
 * Keeps one run's output file on top of OutputWriter, and counts the records that were written and
 * those that failed. Open resets the counters and the failure state, builds the path from the
 * template, and keeps the writer only when it opened. Write passes each UTF-8 record on and counts
 * it. TakeFirstFailure reports the first failure once. Close or DiscardIfUnused end the run.
 */
#include "io/run_output.h"

#include "io/output_naming.h"
#include "io/output_writer.h"
#include "platform/file_system.h"

namespace {

constexpr std::string_view kPlaceholder = "#firstkeyword#";

}  // namespace

std::string OutputPathOf(const std::string& pathTemplate, std::string_view keyword) {
    const std::string safe = SafeFileNamePart(keyword);
    std::string path;
    size_t pos = 0;
    // Searching goes on in the template, not the result, so a keyword that holds the placeholder
    // is never expanded again: "a#firstkeyword#b" with keyword x gives "axb".
    for (size_t at; (at = pathTemplate.find(kPlaceholder, pos)) != std::string::npos;) {
        path.append(pathTemplate, pos, at - pos).append(safe);
        pos = at + kPlaceholder.size();
    }
    return path.append(pathTemplate, pos);
}

RunOutput::RunOutput() = default;
RunOutput::~RunOutput() = default;
RunOutput::RunOutput(RunOutput&&) noexcept = default;
RunOutput& RunOutput::operator=(RunOutput&&) noexcept = default;

bool RunOutput::Open(const std::string& pathTemplate, std::string_view firstKeyword, bool asText,
                     std::string* reason) {
    Close();
    m_failed = false;
    m_failureTaken = false;
    m_unwritten = 0;
    m_written = 0;
    m_failureReason.clear();
    // The path is set before the open, so Path names the file that was tried even when it fails.
    m_path = OutputPathOf(pathTemplate, firstKeyword);
    auto writer = std::make_unique<OutputWriter>();
    if (!writer->Open(m_path, asText)) {
        // Without an error number the open found something other than a regular file.
        if (reason)
            *reason =
                writer->LastError() != 0 ? SystemErrorText(writer->LastError()) : kNotRegularFile;
        return false;
    }
    m_writer = std::move(writer);
    return true;
}

bool RunOutput::IsOpen() const {
    return m_writer && m_writer->IsOpen();
}

bool RunOutput::Write(int id, std::string_view address, std::string_view title,
                      std::string_view sourceUrl) {
    // Without a file a record counts as neither written nor unwritten.
    if (!IsOpen()) return true;
    if (m_writer->WriteUtf8(id, address, title, sourceUrl)) {
        ++m_written;
        return true;
    }
    // Only the first failure's reason is kept.
    if (!m_failed) m_failureReason = SystemErrorText(m_writer->LastError());
    m_failed = true;
    ++m_unwritten;
    return false;
}

bool RunOutput::TakeFirstFailure() {
    if (!m_failed || m_failureTaken) return false;
    m_failureTaken = true;
    return true;
}

void RunOutput::DiscardIfUnused() {
    // Discard removes the file only when this Open created it.
    if (m_writer && m_written == 0) m_writer->Discard();
    m_writer.reset();
}

void RunOutput::Close() {
    if (m_writer) m_writer->Close();
    m_writer.reset();
}
