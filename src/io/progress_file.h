// Saving and restoring the position reached in a keyword file, as values: what a progress file
// holds once read, and what a save came to. The front ends turn both into their own words.
#pragma once

#include <string>

#include "io/file_outcomes.h"
#include "io/keyword_list.h"
#include "io/keyword_shard.h"
#include "platform/file_system.h"
#include "text/cstring.h"

// A progress file as read, with the keyword file it names.
struct ProgressRestore {
    RestoreOutcome outcome = RestoreOutcome::CannotRead;
    // The file that could not be read (the progress file, or the keyword file it names), and why.
    FileReadFailure failure;
    // Once restored: the keywords of the file's shard, the position in them, the keyword file as
    // the progress file names it (code page 936) and the shard.
    PackedTextList keywords;
    int position = 0;
    CString keywordFilePath;
    KeywordShard shard;
};

// Reads the progress file at `fsPath` and the keyword file it names. With ShardAdoption::Keep a
// file of another shard than `current` is refused; with Adopt its shard is taken. A file whose
// index lies outside its keyword file's list is discarded.
ProgressRestore ReadProgress(const std::string& fsPath, KeywordShard current,
                             ShardAdoption adoption);

// Writes a progress file naming the keyword file (code page 936) and the keyword at `position`
// of the shard's list, as one step (WriteFileAtomically): an existing file is never left empty.
SaveProgressOutcome SaveProgress(const std::string& fsPath, const CString& keywordFilePath,
                                 int position, KeywordShard shard);
