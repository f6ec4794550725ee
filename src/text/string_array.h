// An ordered, growable list of text strings.
#pragma once

#include <vector>

#include "text/cstring.h"

// A vector of CString. Add returns the new item's index. GetAt returns a copy, while operator[]
// returns a reference that may be invalidated by a later Add. Indices must be from 0 to GetSize()
// - 1, and RemoveAll leaves the list empty.
class CStringArray {
public:
    void RemoveAll() { m_items.clear(); }
    int Add(const CString& s) {
        m_items.push_back(s);
        return static_cast<int>(m_items.size()) - 1;
    }
    int Add(CString&& s) {
        m_items.push_back(std::move(s));
        return static_cast<int>(m_items.size()) - 1;
    }
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CString GetAt(int i) const { return m_items[static_cast<size_t>(i)]; }
    const CString& operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
    void Swap(CStringArray& other) noexcept { m_items.swap(other.m_items); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<CString> m_items;
};
