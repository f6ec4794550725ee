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
    // A running run keeps the list it started with; the new one is for the next Start.
    KeywordFileRead read = ReadKeywordFile(FsPath(path));
    m_readFailure = FileReadFailure{path, read.failure};
    auto keywords = std::make_shared<const KeywordList>(read.keywords.OfShard(m_shard));
    const int count = static_cast<int>(keywords->size());
    m_csCursor.Lock();
    m_keywords = std::move(keywords);
    m_keywordFilePath = path;
    // A new list starts at its first keyword, not at the position of an earlier restore.
    m_restored = false;
    m_csCursor.Unlock();
    SetDlgItemInt(IDC_STATIC_TOTAL, count);
    SetStatusText(0, ImportStatusText(count));
    if (m_readFailure.Failed()) return ImportOutcome::CannotRead;
    return count > 0 ? ImportOutcome::Imported : ImportOutcome::NoKeywords;
}

void CCollectDlg::SetKeywords(const std::vector<std::string>& utf8Keywords) {
    auto keywords = std::make_shared<const KeywordList>(KeywordList::FromWords(utf8Keywords));
    std::lock_guard<CCriticalSection> cursor(m_csCursor);
    m_keywords = std::move(keywords);
}

int CCollectDlg::KeywordCount() const {
    std::lock_guard<CCriticalSection> cursor(m_csCursor);
    return static_cast<int>(m_keywords->size());
}

CString CCollectDlg::Keyword(int index) const {
    std::lock_guard<CCriticalSection> cursor(m_csCursor);
    if (index < 0 || static_cast<size_t>(index) >= m_keywords->size()) return CString();
    return Gbk((*m_keywords)[static_cast<size_t>(index)]);
}
