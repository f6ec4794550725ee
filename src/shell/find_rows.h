// The rows of a batch of finds as the results list keeps them: the ID, the address, and the page
// title and source page in code page 936. They are made in one buffer that keeps its room from
// batch to batch, so a flood of finds costs no allocation a row; and since the finds of a page
// come one after another, each with the page's title, a title is converted once for them all.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/row_store.h"
#include "run/run_events.h"

class FindRows {
public:
    // The rows of `finds`, numbered from `firstId`; they stay valid until the next call.
    std::span<const RowTexts> Make(std::span<const Find> finds, int firstId);

private:
    void AppendTitle(std::string_view title);

    std::string m_text;
    std::vector<RowTexts> m_rows;
    std::string m_title;     // the last title converted (UTF-8)
    std::string m_titleGbk;  // and what it gave
};
