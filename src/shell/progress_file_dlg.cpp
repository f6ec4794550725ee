// Saving and restoring the position reached in the keyword list.
#include "io/file_chooser.h"
#include "io/progress_file.h"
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
    // Never past a keyword whose pages a run has set aside or has not finished yet.
    const int index = ResumeKeywordIndex();
    CString keywordFile;
    KeywordShard shard;
    {
        std::lock_guard<CCriticalSection> cursor(m_csCursor);
        keywordFile = m_keywordFilePath;
        shard = m_shard;
    }
    // Written beside the chosen file and renamed over it: an existing file is never left empty.
    const SaveProgressOutcome outcome = SaveProgress(FsPath(path), keywordFile, index, shard);
    if (outcome == SaveProgressOutcome::NothingToSave)
        m_surface.ShowMessage(SaveProgressText(outcome));
    else
        SetStatusText(0, SaveProgressText(outcome, path));
    if (outcome == SaveProgressOutcome::Saved) RememberProgressFile(path);
    return outcome;
}

void CCollectDlg::OnLoadProgress() {
    const CString path = ChooseProgressFile(false);
    if (path.IsEmpty()) return;
    (void)RestoreProgressFrom(path);
}

// A file that is discarded changes nothing but the status text.
RestoreOutcome CCollectDlg::RestoreProgressFrom(const CString& path, ShardAdoption adoption) {
    ProgressRestore restore = ReadProgress(FsPath(path), m_shard, adoption);
    m_readFailure = restore.failure;
    if (restore.outcome == RestoreOutcome::Restored) {
        const int count = restore.keywords.GetSize();
        const int index = restore.position;
        {
            std::lock_guard<CCriticalSection> cursor(m_csCursor);
            m_keywords = std::make_shared<const PackedTextList>(std::move(restore.keywords));
            m_keywordIndex = index;
            m_keywordFilePath = restore.keywordFilePath;
            m_restored = true;
            m_shard = restore.shard;
        }
        RememberProgressFile(path);
        SetDlgItemInt(IDC_STATIC_SEARCHED, index + 1);
        SetDlgItemInt(IDC_STATIC_REMAINING, count - index - 1);
        SetDlgItemInt(IDC_STATIC_TOTAL, count);
    }
    SetStatusText(0, RestoreStatusText(restore.outcome, path));
    return restore.outcome;
}
