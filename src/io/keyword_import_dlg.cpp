// Importing the keyword file.
#include "io/file_chooser.h"
#include "io/keyword_list.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"

CString CCollectDlg::ChooseKeywordFile() {
    FileChooserRequest request;
    request.save = false;
    request.filterDescription = Gbk("文本文件(*.txt)");
    request.pattern = "*.txt";
    request.defaultExtension = "txt";
    return ChoosePathIn(m_surface, request, m_desktop.keywordFolder);
}

void CCollectDlg::OnImportKeywords() {
    const CString path = ChooseKeywordFile();
    if (path.IsEmpty()) return;
    (void)ImportKeywordsFrom(path);
}

ImportOutcome CCollectDlg::ImportKeywordsFrom(const CString& path) {
    // The file is read before the lock is taken: workers wait only for the swap.
    KeywordFile file = LoadKeywordFile(path, &m_readFailure);
    PackedTextList& keywords = file.keywords;
    const KeywordImportSummary summary{keywords.GetSize(), file.emptyLines, file.repeats, path,
                                       m_readFailure.Failed()};
    if (!m_shard.IsWhole()) KeepShard(keywords, m_shard);
    const int count = keywords.GetSize();
    m_csCursor.Lock();
    m_keywords.Swap(keywords);
    m_keywordFilePath = path;
    // A new list starts at its first keyword, not at the position of an earlier restore.
    m_restored = false;
    m_csCursor.Unlock();
    SetDlgItemInt(IDC_STATIC_TOTAL, count);
    SetStatusText(0, ImportStatusText(summary, count));
    if (m_readFailure.Failed()) return ImportOutcome::CannotRead;
    return count > 0 ? ImportOutcome::Imported : ImportOutcome::NoKeywords;
}
