#include "io/progress_file.h"

#include "io/progress_format.h"
#include "text/code_page.h"

ProgressRestore ReadProgress(const std::string& fsPath, KeywordShard current,
                             ShardAdoption adoption) {
    ProgressRestore restore;
    std::string bytes;
    restore.failure.path = Gbk(fsPath);
    if (!ReadWholeFile(fsPath, &bytes, &restore.failure.reason)) return restore;
    const std::optional<ProgressFileContent> progress = ParseProgressText(bytes);
    restore.outcome = RestoreOutcome::BadFormat;
    if (!progress) return restore;
    const KeywordShard shard = progress->shard;
    if (adoption == ShardAdoption::Keep && shard != current) {
        restore.outcome =
            current.IsWhole() ? RestoreOutcome::ShardedRun : RestoreOutcome::OtherShard;
        return restore;
    }
    KeywordFileRead read = ReadKeywordFile(FsPath(progress->keywordFilePath));
    if (!read.failure.empty()) {
        restore.failure = FileReadFailure{progress->keywordFilePath, read.failure};
        restore.outcome = RestoreOutcome::KeywordsUnreadable;
        return restore;
    }
    restore.failure = FileReadFailure{};
    const int whole = progress->keyIndex;
    // The index is one of the whole list, and one of the shard's keywords.
    restore.outcome = RestoreOutcome::Discarded;
    if (whole < 0 || static_cast<size_t>(whole) >= read.keywords.size() ||
        ShardPosition(whole, shard) < 0)
        return restore;
    restore.outcome = RestoreOutcome::Restored;
    restore.keywords = read.keywords.OfShard(shard);
    restore.position = ShardPosition(whole, shard);
    restore.keywordFilePath = progress->keywordFilePath;
    restore.shard = shard;
    return restore;
}

SaveProgressOutcome SaveProgress(const std::string& fsPath, const CString& keywordFilePath,
                                 int position, KeywordShard shard) {
    if (keywordFilePath.IsEmpty()) return SaveProgressOutcome::NothingToSave;
    const CString text = ComposeProgressText(keywordFilePath, WholeIndex(position, shard), shard);
    return WriteFileAtomically(fsPath, text.view()) ? SaveProgressOutcome::Saved
                                                    : SaveProgressOutcome::CannotWrite;
}
