// Saving and restoring the position reached in the keyword list.
#include <new>

#include "io/file_chooser.h"
#include "io/keyword_list.h"
#include "io/progress_format.h"
#include "platform/file_system.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"

CString CCollectDlg::ChooseProgressFile(bool save) {
    FileChooserRequest request;
    request.save = save;
    request.filterDescription = Gbk("采集进度文件(*.progress)");
    request.pattern = "*.progress";
    request.defaultExtension = "progress";
    return ChoosePathIn(m_surface, request, m_desktop.progressFolder);
}

void CCollectDlg::OnSaveProgress() {
    // Checked before the chooser: with nothing to save, no file dialog is shown.
    if (m_keywordFilePath.IsEmpty()) {
        m_surface.ShowMessage(SaveProgressText(SaveProgressOutcome::NothingToSave));
        return;
    }
    const CString path = ChooseProgressFile(true);
    if (path.IsEmpty()) return;
    (void)SaveProgressTo(path);
}

SaveProgressOutcome CCollectDlg::SaveProgressTo(const CString& path) {
    if (m_keywordFilePath.IsEmpty()) {
        m_surface.ShowMessage(SaveProgressText(SaveProgressOutcome::NothingToSave));
        return SaveProgressOutcome::NothingToSave;
    }
    // Never past a keyword whose pages a run has set aside or has not finished yet.
    const int index = ResumeKeywordIndex();
    m_csCursor.Lock();
    const CString text =
        ComposeProgressText(m_keywordFilePath, WholeIndex(index, m_shard), m_shard);
    m_csCursor.Unlock();
    // Written beside the chosen file and renamed over it: an existing file is never left empty.
    const SaveProgressOutcome outcome = WriteFileAtomically(FsPath(path), text.view())
                                            ? SaveProgressOutcome::Saved
                                            : SaveProgressOutcome::CannotWrite;
    SetStatusText(0, SaveProgressText(outcome, path));
    if (outcome == SaveProgressOutcome::Saved) RememberProgressFile(path);
    return outcome;
}

void CCollectDlg::OnLoadProgress() {
    const CString path = ChooseProgressFile(false);
    if (path.IsEmpty()) return;
    (void)RestoreProgressFrom(path);
}

RestoreOutcome CCollectDlg::RestoreProgressFrom(const CString& path, ShardAdoption adoption) {
    const RestoreOutcome outcome = ReadProgressFile(path, adoption);
    SetStatusText(0, RestoreStatusText(outcome, path));
    return outcome;
}

// Every step of a restore but its status text. A file that is discarded changes nothing.
RestoreOutcome CCollectDlg::ReadProgressFile(const CString& path, ShardAdoption adoption) {
    m_readFailure = FileReadFailure{path, std::string()};
    std::optional<ProgressFileContent> progress;
    {
        // Let go before the keyword file is read: either may be large.
        std::string bytes;
        if (!ReadWholeFile(FsPath(path), &bytes, &m_readFailure.reason))
            return RestoreOutcome::CannotRead;
        try {
            progress = ParseProgressText(bytes);
        } catch (const std::bad_alloc&) {
            m_readFailure.reason = kOutOfMemory;
            return RestoreOutcome::CannotRead;
        }
    }
    if (!progress) return RestoreOutcome::BadFormat;
    const KeywordShard shard = progress->shard;
    if (adoption == ShardAdoption::Keep && shard != m_shard)
        return m_shard.IsWhole() ? RestoreOutcome::ShardedRun : RestoreOutcome::OtherShard;
    KeywordFile file = LoadKeywordFile(progress->keywordFilePath, &m_readFailure,
                                       progress->keywordsCleaned ? -1 : progress->keyIndex);
    if (m_readFailure.Failed()) return RestoreOutcome::KeywordsUnreadable;
    PackedTextList& keywords = file.keywords;
    // The index is one of the whole list, and one of the shard's keywords.
    const int whole = ResumeIndex(*progress, keywords.GetSize(), file.positionOfUncleaned);
    if (whole < 0) return RestoreOutcome::Discarded;
    if (!shard.IsWhole()) KeepShard(keywords, shard);
    const int count = keywords.GetSize();
    const int index = ShardPosition(whole, shard);
    m_csCursor.Lock();
    m_keywords.Swap(keywords);
    m_keywordIndex = index;
    m_keywordFilePath = progress->keywordFilePath;
    m_restored = true;
    m_shard = shard;
    m_csCursor.Unlock();
    RememberProgressFile(path);
    SetDlgItemInt(IDC_STATIC_SEARCHED, index + 1);
    SetDlgItemInt(IDC_STATIC_REMAINING, count - index - 1);
    SetDlgItemInt(IDC_STATIC_TOTAL, count);
    return RestoreOutcome::Restored;
}
