// The width the widest address of the list needs. Addresses are ASCII, so a table of the font's
// advances measures one in a few additions instead of a layout of the text: a flood of rows costs
// next to nothing.
#pragma once

#include <QFontMetricsF>
#include <array>
#include <string_view>

namespace gui {

class AddressWidth {
public:
    explicit AddressWidth(const QFontMetricsF& metrics);

    // Takes one address as the list keeps it; returns whether the widest grew. Widths are whole
    // pixels, rounded up.
    bool Take(std::string_view address);
    int Widest() const { return m_widest; }
    void Reset() { m_widest = 0; }

private:
    QFontMetricsF m_metrics;
    // Fractional, as the text is laid out: whole-pixel advances would add up short.
    std::array<qreal, 128> m_advances{};
    int m_widest = 0;
};

}  // namespace gui
