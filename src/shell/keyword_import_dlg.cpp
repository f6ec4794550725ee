// Importing the keyword file.
#include "io/file_chooser.h"
#include "io/keyword_list.h"
#include "io/keyword_shard.h"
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
    // An empty path means the chooser was left without a file, and the current list stays.
    if (path.IsEmpty()) return;
    (void)ImportKeywordsFrom(path);
}

// The file is read and, when the dialog holds only a shard of the keywords, cut to that shard
// before the count is taken, so the total shown and the outcome describe what will be searched.
ImportOutcome CCollectDlg::ImportKeywordsFrom(const CString& path) {
    // A running run keeps the list it started with; the new one is for the next Start.
    KeywordFile file = LoadKeywordFile(path, &m_readFailure);
    const KeywordImportSummary summary{file.keywords.GetSize(), file.emptyLines, file.repeats,
                                       path, m_readFailure.Failed()};
    if (!m_shard.IsWhole()) KeepShard(file.keywords, m_shard);
    // Held as a shared pointer to a constant list, so swapping it below leaves any list already
    // handed out intact.
    auto keywords = std::make_shared<const PackedTextList>(std::move(file.keywords));
    const int count = keywords->GetSize();
    m_csCursor.Lock();
    m_keywords = std::move(keywords);
    m_keywordFilePath = path;
    // A new list starts at its first keyword, not at the position of an earlier restore.
    m_restored = false;
    m_csCursor.Unlock();
    SetDlgItemInt(IDC_STATIC_TOTAL, count);
    SetStatusText(0, ImportStatusText(summary, count));
    // A read failure is reported even when some keywords were read.
    if (m_readFailure.Failed()) return ImportOutcome::CannotRead;
    return count > 0 ? ImportOutcome::Imported : ImportOutcome::NoKeywords;
}

// Replaces only the list: the path, the restore flag and the shown total are left as they were.
void CCollectDlg::SetKeywords(const std::vector<std::string>& utf8Keywords) {
    auto keywords = std::make_shared<const PackedTextList>(KeywordListOf(utf8Keywords));
    std::lock_guard<CCriticalSection> cursor(m_csCursor);
    m_keywords = std::move(keywords);
}

int CCollectDlg::KeywordCount() const {
    std::lock_guard<CCriticalSection> cursor(m_csCursor);
    return m_keywords->GetSize();
}

CString CCollectDlg::Keyword(int index) const {
    std::lock_guard<CCriticalSection> cursor(m_csCursor);
    // An index outside the list gives an empty text rather than failing.
    if (index < 0 || index >= m_keywords->GetSize()) return CString();
    return Gbk((*m_keywords)[index]);
}
