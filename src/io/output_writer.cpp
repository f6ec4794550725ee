#include "io/output_writer.h"

OutputWriter::~OutputWriter() { Close(); }

bool OutputWriter::Open(const CString& /*path*/, bool /*asText*/) { return false; }

bool OutputWriter::IsOpen() const { return false; }

bool OutputWriter::Write(int /*id*/, const CString& /*address*/, const CString& /*title*/,
                         const CString& /*sourceUrl*/) {
    return false;
}

void OutputWriter::Close() {}
