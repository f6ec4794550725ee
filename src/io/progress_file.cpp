// Saving and restoring the position reached in the keyword list.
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
    return ChoosePath936(m_surface, request);
}

void CCollectDlg::OnSaveProgress() {
    if (m_keywordFilePath.IsEmpty()) {
        m_surface.ShowMessage(Gbk("当前无进度可保存！"));
        return;
    }
    const CString path = ChooseProgressFile(true);
    if (path.IsEmpty()) return;
    m_csCursor.Lock();
    const CString text = ComposeProgressText(m_keywordFilePath, m_keywordIndex);
    m_csCursor.Unlock();
    // Written beside the chosen file and renamed over it: an existing file is never left empty.
    const bool saved = WriteFileAtomically(FsPath(path), text.view());
    SetStatusText(0, Gbk(saved ? "进度保存完成!" : "进度保存失败!"));
}

void CCollectDlg::OnLoadProgress() {
    const CString path = ChooseProgressFile(false);
    if (path.IsEmpty()) return;
    std::string bytes;
    m_readFailure = FileReadFailure{path, std::string()};
    if (!ReadWholeFile(FsPath(path), &bytes, &m_readFailure.reason)) {
        SetStatusText(0, Gbk("进度读取失败!"));
        return;
    }
    std::optional<ProgressFileContent> progress = ParseProgressText(bytes);
    if (!progress) {
        SetStatusText(0, Gbk("进度文件格式错误!"));
        return;
    }
    CStringArray keywords = LoadKeywordFile(progress->keywordFilePath, &m_readFailure);
    const int count = keywords.GetSize();
    const int index = progress->keyIndex;
    if (index < 0 || index >= count) {
        SetStatusText(0, Gbk("该进度文件被丢弃!"));
        return;
    }
    m_csCursor.Lock();
    m_keywords.Swap(keywords);
    m_keywordIndex = index;
    m_keywordFilePath = progress->keywordFilePath;
    m_restored = true;
    m_csCursor.Unlock();
    SetDlgItemInt(IDC_STATIC_SEARCHED, index + 1);
    SetDlgItemInt(IDC_STATIC_REMAINING, count - index - 1);
    SetDlgItemInt(IDC_STATIC_TOTAL, count);
    SetStatusText(0, CString());
}
