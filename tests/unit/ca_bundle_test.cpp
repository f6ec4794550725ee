// Extra certificates trusted beside the system's.
#include "engine/ca_bundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/certificate_store.h"
#include "engine/fetch_page.h"
#include "platform/file_system.h"
#include "support/proxy_env.h"
#include "support/temp_folder.h"
#include "support/tls_loopback_server.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::string content;
    EXPECT_TRUE(ReadWholeFile(path, &content));
    return content;
}

CString Get(const std::string& url, const FetchOptions& options) {
    return FetchPage(url, "GET", nullptr, 0, nullptr, 80, options);
}

class CaBundleTest : public ::testing::Test {
protected:
    ScopedProxyEnv env;  // straight to loopback
    TempFolder folder;
};

// Two servers with certificates of their own: one stands in for an authority of the system's
// bundle, the other for the file the user names. A page of each is fetched with the bundle made
// of both, so the extra file adds to what is trusted and takes nothing away.
TEST_F(CaBundleTest, TheExtraFileIsTrustedBesideTheSystemBundle) {
    TlsLoopbackServer systemServer("text/html", "system");
    TlsLoopbackServer extraServer("text/html", "extra");
    std::string reason;
    const std::optional<std::string> bundle =
        CombinedCaBundle(systemServer.caFile(), extraServer.caFile(), &reason);
    ASSERT_TRUE(bundle) << reason;

    FetchOptions both;
    both.caBundle = std::make_shared<const std::string>(*bundle);
    EXPECT_EQ(Get(systemServer.Url("/"), both), "system");
    EXPECT_EQ(Get(extraServer.Url("/"), both), "extra");

    FetchOptions systemOnly;
    systemOnly.caBundle = std::make_shared<const std::string>(
        *CombinedCaBundle(systemServer.caFile(), systemServer.caFile(), nullptr));
    EXPECT_EQ(Get(extraServer.Url("/"), systemOnly), "") << "an authority nobody named";

    // Through the options' file, beside the machine's real bundle.
    FetchOptions withFile;
    withFile.caFile = extraServer.caFile();
    EXPECT_EQ(Get(extraServer.Url("/"), withFile), "extra");
}

// A run hands the bundle over as a scratch file of its own, which goes with the run; in both
// profiles an authority no bundle names is still refused, also when the system's certificate
// folder is left out.
TEST_F(CaBundleTest, TheRunsBundleFileTrustsBothAndGoesWithTheRun) {
    TlsLoopbackServer systemServer("text/html", "system");
    TlsLoopbackServer extraServer("text/html", "extra");
    const std::optional<std::string> bundle =
        CombinedCaBundle(systemServer.caFile(), extraServer.caFile(), nullptr);
    ASSERT_TRUE(bundle);
    std::string path;
    for (bool browser : {false, true}) {
        FetchOptions options;
        options.browser = browser;
        std::shared_ptr<const ScratchFile> file = MakeScratchFile("velmora-ca-test-", *bundle);
        ASSERT_TRUE(file);
        path = file->path();
        EXPECT_EQ(ReadFile(path), *bundle);
        options.caBundleFile = std::move(file);
        EXPECT_EQ(Get(systemServer.Url("/"), options), "system") << browser;
        EXPECT_EQ(Get(extraServer.Url("/"), options), "extra") << browser;

        FetchOptions systemAlone;
        systemAlone.browser = browser;
        EXPECT_EQ(Get(extraServer.Url("/"), systemAlone), "") << "an authority nobody named";
    }
    std::string content;
    EXPECT_FALSE(ReadWholeFile(path, &content)) << "removed with the last options holding it";
}

// The store a browser-profile run shares: it trusts what its text names and nothing else, in
// place of the files, for every connection that takes it. (The run's workers take it at once;
// the loopback servers here are one connection at a time, so the fetches are too.)
TEST_F(CaBundleTest, OneStoreServesEveryConnection) {
    TlsLoopbackServer systemServer("text/html", "system");
    TlsLoopbackServer extraServer("text/html", "extra");
    FetchOptions both;
    both.browser = true;
    both.certificates = CertificateStore::FromPem(
        *CombinedCaBundle(systemServer.caFile(), extraServer.caFile(), nullptr));
    ASSERT_TRUE(both.certificates);
    FetchOptions systemAlone = both;
    systemAlone.certificates = CertificateStore::FromPem(ReadFile(systemServer.caFile()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Get(systemServer.Url("/"), both), "system");
        EXPECT_EQ(Get(extraServer.Url("/"), both), "extra");
    }
    EXPECT_EQ(Get(systemServer.Url("/"), systemAlone), "system");
    EXPECT_EQ(Get(extraServer.Url("/"), systemAlone), "") << "an authority the store lacks";
    EXPECT_FALSE(CertificateStore::FromPem("no certificate here"));
}

TEST_F(CaBundleTest, ASystemBundleThatCannotBeReadAddsNothing) {
    TlsLoopbackServer server("text/html", "page");
    const std::optional<std::string> bundle =
        CombinedCaBundle(folder.File("missing.pem"), server.caFile(), nullptr);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(*bundle, ReadFile(server.caFile())) << "exactly the extra file";
}

struct RefusedCase {
    const char* name;
    const char* content;  // nullptr: no file
    const char* reason;
};

class CaBundleRefusalTest : public CaBundleTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CaBundleRefusalTest, SaysWhyTheFileCannotServe) {
    const std::string path =
        GetParam().content ? folder.Write("ca.pem", GetParam().content) : folder.File("ca.pem");
    std::string reason;
    EXPECT_FALSE(CombinedCaBundle("", path, &reason));
    EXPECT_EQ(reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Files, CaBundleRefusalTest,
                         ::testing::Values(RefusedCase{"missing", nullptr, "没有那个文件或目录"},
                                           RefusedCase{"no_certificate", "not a certificate\n",
                                                       "没有证书"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
