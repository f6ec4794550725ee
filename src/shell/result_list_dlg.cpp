// The results list: numbered rows of finds and the address counter.
#include <utility>

#include "shell/collect_dlg.h"
#include "text/ascii.h"
#include "text/code_page.h"

namespace {

bool HasWebScheme(const CString& url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (url.view().size() > scheme.size() && AsciiStartsWithNoCase(url.view(), scheme))
            return true;
    return false;
}

}  // namespace

void CCollectDlg::AddResultRow(const CString& address, const CString& title,
                               const CString& sourceUrl) {
    // The row's texts are copied before the lock; the list keeps every row of every run.
    ResultRow row;
    row.cells = {CString(), address, title, sourceUrl};
    std::lock_guard<CCriticalSection> list(m_csList);
    row.cells[0] = DecimalText(m_mailCount + 1);
    m_list.AppendItem(std::move(row));
    ++m_mailCount;
    SetDlgItemInt(IDC_STATIC_MAILCOUNT, m_mailCount);
}

void CCollectDlg::OnResultDblClk(int* result) {
    if (result) *result = 0;
    const int row = m_list.GetSelectionMark();
    if (row < 0 || row >= m_list.GetItemCount()) return;
    const CString url = m_list.GetItemText(row, 3);
    if (!HasWebScheme(url) || m_surface.OpenUrl(url)) return;
    // The address is shown so that it can be copied into a browser by hand.
    m_surface.ShowMessage(Gbk("无法打开浏览器。请复制下面的网址，在浏览器中打开：\r\n") + url);
}
