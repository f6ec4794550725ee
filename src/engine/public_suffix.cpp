/*
 * Wraps one libpsl context chosen for the process: the distribution's list file when it loads,
 * else libpsl's built-in list, else none. Check and RegistrableDomain use the context when there
 * is one and simple label rules without it. Only a context loaded from the file is freed.
 */
#include "engine/public_suffix.h"

#include <libpsl.h>

#include <string_view>

PublicSuffixes::PublicSuffixes() {
    // Debian keeps the list up to date in its publicsuffix package; the library's own copy is
    // as old as the library.
    const char* file = psl_dist_filename();
    if (file && *file && (m_psl = psl_load_file(file)) != nullptr) {
        m_owned = true;
        m_origin = "file";
    } else if ((m_psl = const_cast<psl_ctx_t*>(psl_builtin())) != nullptr) {
        m_origin = "built-in";
    }
}

PublicSuffixes::~PublicSuffixes() {
    if (m_owned) psl_free(m_psl);
}

const PublicSuffixes& PublicSuffixes::Get() {
    // A function-local static is built once, on the first call, and C++11 makes that
    // initialisation thread-safe.
    static const PublicSuffixes list;
    return list;
}

bool PublicSuffixes::Check(const char* name, int type) const {
    if (!name || !*name) return false;
    if (!m_psl) {
        const std::string_view n(name);
        // Without a list: a single label only, an xn-- label longer than its prefix, or two or
        // more lowercase letters; "cn" passes, "c" and "com.cn" do not.
        if (n.find('.') != std::string_view::npos) return false;
        if (n.starts_with("xn--")) return n.size() > 4;
        for (char c : n)
            if (c < 'a' || c > 'z') return false;
        return n.size() >= 2;
    }
    return psl_is_public_suffix2(m_psl, name, type | PSL_TYPE_NO_STAR_RULE) != 0;
}

bool PublicSuffixes::IsSuffix(const char* name) const {
    return Check(name, PSL_TYPE_ANY);
}

bool PublicSuffixes::IsIcannSuffix(const char* name) const {
    return Check(name, PSL_TYPE_ICANN);
}

std::optional<std::string> PublicSuffixes::RegistrableDomain(const char* host) const {
    if (!host || !*host) return std::nullopt;
    if (!m_psl) {
        const std::string_view h(host);
        const size_t last = h.rfind('.');
        if (last == std::string_view::npos || last == 0) return std::nullopt;
        const size_t before = h.rfind('.', last - 1);
        return std::string(before == std::string_view::npos ? h : h.substr(before + 1));
    }
    const char* domain = psl_registrable_domain(m_psl, host);
    if (!domain) return std::nullopt;
    return std::string(domain);
}
