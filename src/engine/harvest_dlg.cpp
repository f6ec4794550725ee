// Harvesting one fetched page: the finds become rows of the results list, the protected
// addresses a count of the run.
#include <mutex>

#include "engine/page_harvest.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"

int CCollectDlg::ExtractMails(const PageHarvest& harvest, const CString& sourceUrl,
                              const std::shared_ptr<const FindOrigin>& origin) {
    // The list shows code page 936: the title as a lower-cased, trimmed text of it.
    CString title = Gbk(harvest.title);
    title.MakeLower();
    title.TrimLeft();
    title.TrimRight();
    for (const std::string& address : harvest.addresses)
        AddResultRow(CString(address), title, sourceUrl, origin);
    if (harvest.protectedAddresses > 0) {
        std::lock_guard<std::mutex> lock(m_countsMutex);
        m_counts.protectedAddresses += harvest.protectedAddresses;
    }
    return static_cast<int>(harvest.addresses.size());
}

int CCollectDlg::ExtractMails(const CString& page, const CString& sourceUrl,
                              const std::shared_ptr<const FindOrigin>& origin) {
    // A text of code page 936 is a GB18030 page.
    return ExtractMails(
        HarvestPage(page.view(), PageCharsetDecision{"GB18030", CharsetSource::kHeader}), sourceUrl,
        origin);
}
