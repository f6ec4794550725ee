// One bound on the bytes of all page bodies held at once, shared by every worker of a run, and on
// the memory the HTML parser holds for them.
//
// A transfer takes bytes from the budget as they arrive and gives them back when its page has
// been harvested; a page being parsed holds the parser's memory (html_document.h). A transfer that
// finds the budget spent is cut there and keeps what it has, as at the size cap of one page: it
// never waits, because workers waiting for each other's budget while holding their own would never
// go on.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

class BodyBudget {
public:
    explicit BodyBudget(size_t bytes) : m_left(bytes) {}
    BodyBudget(const BodyBudget&) = delete;
    BodyBudget& operator=(const BodyBudget&) = delete;

    // Takes up to `wanted` bytes and returns how many were granted: fewer once the budget is
    // nearly spent, 0 when it is.
    size_t Take(size_t wanted);
    void Give(size_t bytes) { m_left.fetch_add(bytes, std::memory_order_relaxed); }
    size_t Left() const { return m_left.load(std::memory_order_relaxed); }

private:
    std::atomic<size_t> m_left;
};

// The bytes one page holds of a budget, given back when it ends. Without a budget it only counts.
class BodyLease {
public:
    BodyLease() = default;
    explicit BodyLease(std::shared_ptr<BodyBudget> budget) : m_budget(std::move(budget)) {}
    ~BodyLease() { Release(); }
    BodyLease(BodyLease&& other) noexcept;
    BodyLease& operator=(BodyLease&& other) noexcept;
    BodyLease(const BodyLease&) = delete;
    BodyLease& operator=(const BodyLease&) = delete;

    // Takes up to `wanted` more bytes; returns how many may be kept.
    size_t Take(size_t wanted);
    // Gives back `bytes` of what it holds (all of it when it holds less).
    void GiveBack(size_t bytes);
    size_t held() const { return m_held; }
    void Release();

private:
    std::shared_ptr<BodyBudget> m_budget;
    size_t m_held = 0;
};

// Budgets are set in MiB: from 1 to 1 TiB, 1024 unless set.
inline constexpr int kDefaultBodyBudgetMiB = 1024;
inline constexpr int kMaxBodyBudgetMiB = 1 << 20;
