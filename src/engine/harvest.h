// Harvesting one fetched page: its title and the e-mail addresses in it.
#pragma once

#include <vector>

#include "text/cstring.h"

struct PageFinds {
    CString title;                   // lower case, trimmed; empty without a closing tag
    std::vector<CString> addresses;  // in page order, each once, malformed ones dropped
};

// Every address of the page (code page 936) with the page's title.
PageFinds ExtractMails(const CString& page);
