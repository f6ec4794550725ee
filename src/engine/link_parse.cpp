#include "engine/link_parse.h"

int ParseBaiduLinks(CString /*page*/, CStringArray& links, int /*base*/, int /*count*/) {
    links.RemoveAll();
    return 0;
}

int ParseGoogleLinks(CString /*page*/, CStringArray& links) {
    links.RemoveAll();
    return 0;
}
