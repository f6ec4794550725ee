// The settings of the 网络设置 dialog: how a run makes its requests. They are kept in Setting.ini
// like the dialog's controls; a change made while the program runs applies from the next Start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/body_budget.h"
#include "engine/engine_table.h"
#include "engine/job_scheduler.h"
#include "text/cstring.h"

struct NetworkSettings {
    RequestProfile requestProfile = kDefaultRequestProfile;
    std::string userAgent;  // of browser-profile requests; empty: kDefaultUserAgent
    int searchIntervalMs = kDefaultSearchIntervalMs;
    std::string caFile;   // extra certificates (file system's encoding); empty: none
    std::string logFile;  // the request log (file system's encoding); empty: none
    int bodyBudgetMiB = kDefaultBodyBudgetMiB;
    int pagesPerKeyword = 8;  // results pages of each search (the MaxPage key)
    // The proxy every request goes through; empty for the environment's http_proxy and
    // https_proxy (a desktop's own proxy settings reach a program on Linux only that way).
    CString proxy;

    bool operator==(const NetworkSettings&) const = default;
};

// Whether a proxy setting is one libcurl takes: empty, or an optional scheme (http, https, socks4,
// socks4a, socks5, socks5h) and "://", an optional "user:password@", a host with an optional port
// (IsHostAndPort) and an optional "/".
bool IsProxySetting(std::string_view proxy);

// Why the settings cannot be taken, in the words of the dialog; nothing when they can. The files
// are looked at when a run opens them.
std::optional<CString> NetworkSettingsProblem(const NetworkSettings& settings);
