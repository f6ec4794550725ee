// Pages that only send the browser on to another address, as the engines' own result links do
// (Baidu's and Sogou's /link?url=): a meta refresh, or a script that replaces the location. A
// browser follows them like an HTTP redirection, and so does the fetcher for linked pages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/page_charset.h"

// A forwarding page is smaller than this (decoded bytes); a larger page has content of its own.
inline constexpr size_t kMaxForwardingPageBytes = 16 * 1024;
// A meta refresh that waits longer than this is a page the user is meant to read first.
inline constexpr int kMaxRefreshSeconds = 5;

// Where the page forwards the browser: the first <meta http-equiv="refresh"
// content="N;url=..."> with N at most kMaxRefreshSeconds, or the first script that calls
// location.replace("...") or sets location.href = "...", in the order they are written (tags
// and script text are read as the parser's tokenizer reads them; no tree is built). The address is
// resolved against `finalUrl` (where the page was fetched from) and must be http or https and not
// the page itself. Nothing for a page of kMaxForwardingPageBytes or more, or one that forwards
// nowhere. `body` is the page's bytes as they arrived, decompressed; `charset` as the fetcher
// decided it.
std::optional<std::string> ForwardingTarget(std::string_view body, PageCharset charset,
                                            std::string_view finalUrl);

// The address a meta refresh's content names when it waits at most kMaxRefreshSeconds
// ("0;URL='...'", "3; url=...", "0,..."), unresolved; nothing otherwise.
std::optional<std::string> RefreshTarget(std::string_view content);

// The address the first location.replace("...") or location.href = "..." of a script names, its
// escapes decoded; nothing when it has neither.
std::optional<std::string> ScriptTarget(std::string_view script);
