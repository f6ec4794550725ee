/*
 * Reads a progress file and the keyword file it names into a ProgressRestore value, and writes a
 * progress file back, without touching any dialog state. ReadProgress goes through reading,
 * parsing, the shard check, loading the keywords and mapping the saved index. It sets outcome
 * before each stage that can fail, so an early return reports where it stopped. SaveProgress turns
 * a shard position into a whole-list index and writes the text atomically.
 */
#include "io/progress_file.h"

#include <new>

#include "io/progress_format.h"
#include "text/code_page.h"

ProgressRestore ReadProgress(const std::string& fsPath, KeywordShard current,
                             ShardAdoption adoption) {
    ProgressRestore restore;
    restore.failure.path = Gbk(fsPath);
    std::optional<ProgressFileContent> progress;
    {
        // Let go before the keyword file is read: either may be large.
        std::string bytes;
        // A failed read returns with the default outcome CannotRead, and failure.path names the
        // progress file.
        if (!ReadWholeFile(fsPath, &bytes, &restore.failure.reason)) return restore;
        try {
            progress = ParseProgressText(bytes);
        } catch (const std::bad_alloc&) {
            restore.failure.reason = kOutOfMemory;
            return restore;
        }
    }
    restore.outcome = RestoreOutcome::BadFormat;
    if (!progress) return restore;
    const KeywordShard shard = progress->shard;
    // Keep refuses another shard: a whole-list run reports ShardedRun, a sharded run OtherShard.
    if (adoption == ShardAdoption::Keep && shard != current) {
        restore.outcome =
            current.IsWhole() ? RestoreOutcome::ShardedRun : RestoreOutcome::OtherShard;
        return restore;
    }
    FileReadFailure failure;
    // A cleaned file passes -1, so no line mapping is needed; an older file passes its saved
    // index, to be mapped by line.
    KeywordFile file = LoadKeywordFile(progress->keywordFilePath, &failure,
                                       progress->keywordsCleaned ? -1 : progress->keyIndex);
    if (failure.Failed()) {
        restore.failure = failure;
        restore.outcome = RestoreOutcome::KeywordsUnreadable;
        return restore;
    }
    restore.failure = FileReadFailure{};
    PackedTextList& keywords = file.keywords;
    // The index is one of the whole list, and one of the shard's keywords.
    const int whole = ResumeIndex(*progress, keywords.GetSize(), file.positionOfUncleaned);
    restore.outcome = RestoreOutcome::Discarded;
    if (whole < 0) return restore;
    // The list is cut to the shard only after ResumeIndex, which works on indices of the whole
    // list.
    if (!shard.IsWhole()) KeepShard(keywords, shard);
    restore.outcome = RestoreOutcome::Restored;
    restore.keywords = std::move(keywords);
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
