/*
 * Measures addresses by adding up per-byte advances cached from the font in the constructor, and
 * keeps the widest width seen until Reset. Take falls back to laying out the shown text for any
 * byte of 128 or above.
 */
#include "gui/address_width.h"

#include <cmath>

#include "gui/shown_text.h"

namespace gui {

AddressWidth::AddressWidth(const QFontMetricsF& metrics) : m_metrics(metrics) {
    for (size_t c = 0; c < m_advances.size(); ++c)
        m_advances[c] = m_metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
}

bool AddressWidth::Take(std::string_view address) {
    qreal width = 0;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= m_advances.size()) {
            // Not one an address of ours holds; measured as it is shown.
            width = m_metrics.horizontalAdvance(ShownText(CString(address)));
            break;
        }
        width += m_advances[byte];
    }
    // Rounded up once after adding up, so fractions do not build up per character.
    const int whole = static_cast<int>(std::ceil(width));
    if (whole <= m_widest) return false;
    m_widest = whole;
    return true;
}

}  // namespace gui
