#include "engine/public_suffix.h"

#include <libpsl.h>

#include <string>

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
    static const PublicSuffixes list;
    return list;
}

bool PublicSuffixes::Check(std::string_view name, int type) const {
    if (name.empty()) return false;
    if (!m_psl) {
        if (name.find('.') != std::string_view::npos) return false;
        if (name.starts_with("xn--")) return name.size() > 4;
        for (char c : name)
            if (c < 'a' || c > 'z') return false;
        return name.size() >= 2;
    }
    const std::string text(name);
    return psl_is_public_suffix2(m_psl, text.c_str(), type | PSL_TYPE_NO_STAR_RULE) != 0;
}

bool PublicSuffixes::IsSuffix(std::string_view name) const {
    return Check(name, PSL_TYPE_ANY);
}

bool PublicSuffixes::IsIcannSuffix(std::string_view name) const {
    return Check(name, PSL_TYPE_ICANN);
}
