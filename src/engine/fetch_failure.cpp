#include "engine/fetch_failure.h"

#include "engine/fetch_transfer.h"

namespace {

bool IsSuccess(long status) {
    return status >= 200 && status <= 299;
}

FetchFailure FailureOfCode(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return FetchFailure::kTimeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return FetchFailure::kTls;
        case CURLE_TOO_MANY_REDIRECTS:
            return FetchFailure::kHttpStatus;
        case CURLE_ABORTED_BY_CALLBACK:
            return FetchFailure::kAborted;
        default:
            // Resolving, connecting, a proxy that refused the tunnel, a connection reset or
            // closed before the answer was whole.
            return FetchFailure::kConnect;
    }
}

}  // namespace

const char* FetchFailureName(FetchFailure failure) {
    switch (failure) {
        case FetchFailure::kNone:
            return "";
        case FetchFailure::kTimeout:
            return "timeout";
        case FetchFailure::kConnect:
            return "connect";
        case FetchFailure::kTls:
            return "tls";
        case FetchFailure::kHttpStatus:
            return "http-status";
        case FetchFailure::kAborted:
            return "aborted";
    }
    return "";
}

NetworkFault NetworkFaultOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NetworkFault::kNameUnresolved;
        case CURLE_COULDNT_CONNECT:
            return NetworkFault::kNoConnection;
        default:
            return NetworkFault::kNone;
    }
}

FetchFailure ClassifyTransfer(CURLcode code, long status, bool cut, bool aborted) {
    if (aborted) return FetchFailure::kAborted;
    // A body cut on purpose ends the transfer with a write error; what arrived counts.
    if (code == CURLE_OK || (cut && code == CURLE_WRITE_ERROR))
        return IsSuccess(status) ? FetchFailure::kNone : FetchFailure::kHttpStatus;
    // The body of a failed status is not read, which also ends the transfer early.
    if (status != 0 && !IsSuccess(status) && code == CURLE_WRITE_ERROR)
        return FetchFailure::kHttpStatus;
    return FailureOfCode(code);
}
