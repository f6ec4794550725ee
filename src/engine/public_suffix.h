// The public suffix list: the endings under which names are registered ("com", "com.cn",
// "xn--fiqs8s"), from libpsl with Debian's publicsuffix list.
#pragma once

#include <optional>
#include <string>

class PublicSuffixes {
public:
    // The list of the process, loaded on first use: Debian's file, else the copy built into
    // libpsl. Safe to use from many threads.
    static const PublicSuffixes& Get();

    // Whether `name` (ASCII in lower case, internationalised labels as A-labels) is a public
    // suffix by an explicit rule of the list, of its ICANN part or of any part. The list's
    // implicit rule that every unknown ending is a suffix does not count, so "z" and "avif" are
    // none.
    bool IsSuffix(const char* name) const;
    bool IsIcannSuffix(const char* name) const;

    // The registrable domain of a host name (ASCII in lower case, A-labels): its public suffix
    // and one label more ("a.com.cn" for "www.a.com.cn"), by every rule of the list, the implicit
    // one included. Nothing for a suffix itself or a single label. Without the list, the last two
    // labels.
    std::optional<std::string> RegistrableDomain(const char* host) const;

    // Where the list came from: "file", "built-in" or "none" (then any ending of two or more
    // letters counts, so that no address is lost for want of the list).
    const char* Origin() const { return m_origin; }

    ~PublicSuffixes();
    PublicSuffixes(const PublicSuffixes&) = delete;
    PublicSuffixes& operator=(const PublicSuffixes&) = delete;

private:
    PublicSuffixes();
    bool Check(const char* name, int type) const;

    struct psl_ctx_st* m_psl = nullptr;
    bool m_owned = false;
    const char* m_origin = "none";
};
