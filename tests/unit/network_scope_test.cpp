// The network set-up as every program's main() holds it.
#include "engine/network_scope.h"

#include <gtest/gtest.h>

#include "engine/fetch_page.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"

namespace {

// The test program's main() holds a scope already; one more, made and ended inside it (as a
// library user might), leaves fetching working.
TEST(NetworkScopeTest, ANestedScopeLeavesTheOuterOneInPlace) {
    {
        const NetworkScope inner;
        EXPECT_TRUE(inner.Started());
    }
    ScopedProxyEnv env;
    LoopbackServer server(AnswerWith(HttpAnswer(200, "", "x@y.example.com")));
    server.Start();
    EXPECT_EQ(FetchPage(CString(server.Url("/")), "GET", nullptr, 0, nullptr, 80),
              "x@y.example.com");
}

}  // namespace
