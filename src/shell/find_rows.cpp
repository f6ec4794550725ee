#include "shell/find_rows.h"

#include <charconv>

#include "text/code_page.h"

namespace {

constexpr size_t kIdBytes = 11;  // the decimal digits of any int, and a sign

}  // namespace

std::span<const RowTexts> FindRows::Make(std::span<const Find> finds, int firstId) {
    // Room for everything first: a view taken into the buffer must never see it move. Code page
    // 936 takes no more bytes than the UTF-8 it comes from.
    size_t bytes = 0;
    for (const Find& find : finds)
        bytes += kIdBytes + find.address.size() + find.title.size() + find.url.size();
    m_text.clear();
    m_text.reserve(bytes);
    m_rows.clear();
    int id = firstId;
    for (const Find& find : finds) {
        const auto cell = [this](size_t from) {
            return std::string_view(m_text).substr(from, m_text.size() - from);
        };
        RowTexts row;
        const size_t idAt = m_text.size();
        m_text.resize(idAt + kIdBytes);
        const auto [end, error] =
            std::to_chars(m_text.data() + idAt, m_text.data() + idAt + kIdBytes, id++);
        m_text.resize(static_cast<size_t>(end - m_text.data()));
        row[0] = cell(idAt);
        const size_t addressAt = m_text.size();
        m_text += find.address;
        row[1] = cell(addressAt);
        const size_t titleAt = m_text.size();
        AppendTitle(find.title);
        row[2] = cell(titleAt);
        const size_t urlAt = m_text.size();
        AppendGbk(find.url, m_text);
        row[3] = cell(urlAt);
        m_rows.push_back(row);
    }
    return m_rows;
}

void FindRows::AppendTitle(std::string_view title) {
    if (title != m_title) {
        m_title.assign(title);
        m_titleGbk.clear();
        AppendGbk(title, m_titleGbk);
    }
    m_text += m_titleGbk;
}
