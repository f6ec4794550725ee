// Extra certificate authorities trusted beside the system's. libcurl replaces its usual bundle
// with any file it is given, so the extra file is joined to the system's bundle and the two are
// handed over as one (CURLOPT_CAINFO_BLOB).
#pragma once

#include <optional>
#include <string>

// The bundle libcurl trusts when told nothing, in the file system's encoding; empty when it has
// none (it then relies on its certificate folder or the TLS library's own store).
std::string SystemCaBundlePath();

// The PEM text of `systemBundle` (when it can be read; a missing one adds nothing) followed by
// `extraFile`. Nothing when the extra file cannot be read or holds no PEM certificate; `reason`
// then says why (UTF-8: the system's text, "不是普通文件", "超过1GiB" or "没有证书").
std::optional<std::string> CombinedCaBundle(const std::string& systemBundle,
                                            const std::string& extraFile, std::string* reason);
