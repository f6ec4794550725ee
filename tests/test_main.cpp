// The main() of every test program: libcurl is initialised once, before any thread starts, and a
// peer that closes a connection never kills the test with SIGPIPE.
#include <gtest/gtest.h>

#include "engine/network_scope.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    IgnoreBrokenPipes();
    const NetworkScope network;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
