/*
 * Leases draw bytes from a shared atomic counter and remember how many they hold, so GiveBack,
 * Release and the destructor return exactly what was drawn; a lease without a budget grants every
 * request and only counts.
 */
#include "engine/body_budget.h"

#include <algorithm>
#include <utility>

size_t BodyBudget::Take(size_t wanted) {
    size_t left = m_left.load(std::memory_order_relaxed);
    size_t granted = 0;
    do {
        granted = std::min(left, wanted);
        if (granted == 0) return 0;
    } while (!m_left.compare_exchange_weak(left, left - granted, std::memory_order_relaxed));
    return granted;
}

BodyLease::BodyLease(BodyLease&& other) noexcept
    : m_budget(std::move(other.m_budget)), m_held(std::exchange(other.m_held, 0)) {}

BodyLease& BodyLease::operator=(BodyLease&& other) noexcept {
    if (this != &other) {
        Release();
        m_budget = std::move(other.m_budget);
        m_held = std::exchange(other.m_held, 0);
    }
    return *this;
}

size_t BodyLease::Take(size_t wanted) {
    const size_t granted = m_budget ? m_budget->Take(wanted) : wanted;
    m_held += granted;
    return granted;
}

void BodyLease::GiveBack(size_t bytes) {
    bytes = std::min(bytes, m_held);
    if (m_budget && bytes > 0) m_budget->Give(bytes);
    m_held -= bytes;
}

void BodyLease::Release() {
    if (m_budget && m_held > 0) m_budget->Give(m_held);
    m_held = 0;
}
