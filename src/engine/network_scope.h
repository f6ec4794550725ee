// The network library's process-wide set-up (libcurl's global initialisation), held for the life
// of a program. Each program's main() makes one before any thread starts, and so does each test
// program's; nothing else in the program touches libcurl's global state.
#pragma once

class NetworkScope {
public:
    NetworkScope();
    ~NetworkScope();
    NetworkScope(const NetworkScope&) = delete;
    NetworkScope& operator=(const NetworkScope&) = delete;

    // Whether the set-up succeeded; no fetch may be made when it did not.
    bool Started() const { return m_started; }

private:
    bool m_started;
};
