#include "run/request_setup.h"

#include "engine/body_budget.h"
#include "engine/ca_bundle.h"
#include "engine/certificate_store.h"
#include "engine/network_share.h"
#include "engine/request_log.h"
#include "platform/file_system.h"

namespace {

// A browser-profile run reads the certificates it trusts once for all its connections; without
// a store libcurl reads the files as usual.
void ShareTrust(FetchOptions& fetch) {
    if (!fetch.browser) return;
    if (fetch.caBundle) {
        fetch.certificates = CertificateStore::FromPem(*fetch.caBundle);
        return;
    }
    std::string system;
    const std::string path = SystemCaBundlePath();
    if (!path.empty() && ReadWholeFile(path, &system))
        fetch.certificates = CertificateStore::FromPem(system);
}

// The certificates of the run: the system's and the extra file's, read once for all workers.
bool AddTrust(RequestContext& context, RunError* error) {
    const std::string& caFile = context.fetch.caFile;
    if (caFile.empty()) {
        ShareTrust(context.fetch);
        return true;
    }
    std::string reason;
    std::optional<std::string> bundle = CombinedCaBundle(SystemCaBundlePath(), caFile, &reason);
    if (!bundle) {
        *error = RunError{RunError::kCaFile, caFile, reason};
        return false;
    }
    // Without a scratch file the text itself serves, only more slowly.
    context.fetch.caBundleFile = MakeScratchFile("velmora-ca-", *bundle);
    context.fetch.caBundle = std::make_shared<const std::string>(std::move(*bundle));
    ShareTrust(context.fetch);
    return true;
}

bool AddLog(RequestContext& context, const std::string& logFile, RunError* error) {
    if (logFile.empty()) return true;
    auto log = std::make_shared<RequestLog>();
    std::string reason;
    if (!log->Open(logFile, &reason)) {
        *error = RunError{RunError::kRequestLog, logFile, reason};
        return false;
    }
    context.log = std::move(log);
    return true;
}

}  // namespace

std::shared_ptr<RequestContext> PrepareRequests(const RequestSettings& settings,
                                                const std::atomic<bool>* abort, RunError* error) {
    auto context = std::make_shared<RequestContext>();
    context->profile = settings.profile;
    context->fetch = settings.fetch;
    context->fetch.abort = abort;
    context->fetch.browser = context->profile == RequestProfile::kBrowser;
    context->fetch.budget =
        std::make_shared<BodyBudget>(static_cast<size_t>(settings.bodyBudgetMiB) << 20);
    if (context->fetch.browser) context->fetch.share = std::make_shared<NetworkShare>();
    if (!AddTrust(*context, error) || !AddLog(*context, settings.logFile, error)) return nullptr;
    return context;
}

PacingRules PacingOf(const RequestSettings& settings) {
    PacingRules rules = settings.backOff;
    const bool browser = settings.profile == RequestProfile::kBrowser;
    rules.interval = browser ? std::chrono::milliseconds(settings.searchIntervalMs)
                             : std::chrono::milliseconds(0);
    rules.backOff = browser;
    return rules;
}
