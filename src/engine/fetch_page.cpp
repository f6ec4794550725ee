#include "engine/fetch_page.h"

CString FetchPage(CString /*url*/, CString /*verb*/, const void* /*optionalData*/,
                  uint32_t /*optionalLength*/, const char* /*extraHeaders*/, uint16_t /*port*/,
                  const FetchOptions& /*options*/) {
    return CString();
}
