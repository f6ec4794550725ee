/*
 * Checks, one row at a time, how ClassifyTransfer maps the end of a transfer to a FetchFailure
 * from four inputs: the libcurl result code, the HTTP status, whether the body was cut at the size
 * cap, and whether an abort was asked for. The rows show the precedence. A cut at the cap counts
 * as no failure although libcurl reports a write error. A status outside 2xx outweighs a write
 * error. An asked-for abort gives kAborted even when libcurl reports success.
 */
#include "engine/fetch_failure.h"

#include <gtest/gtest.h>

#include "engine/fetch_transfer.h"

namespace {

// One row: the four inputs in ClassifyTransfer's argument order and the failure expected. The name
// becomes the test's suffix, so each row needs a distinct name made of letters, digits and
// underscores.
struct EndCase {
    const char* name;
    CURLcode code;
    long status;
    bool cut;
    bool aborted;
    FetchFailure failure;
};

class ClassifyTransferTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(ClassifyTransferTest, NamesWhatTheUserCanActOn) {
    const EndCase& c = GetParam();
    EXPECT_EQ(ClassifyTransfer(c.code, c.status, c.cut, c.aborted), c.failure);
}

using F = FetchFailure;

INSTANTIATE_TEST_SUITE_P(
    Ends, ClassifyTransferTest,
    ::testing::Values(
        EndCase{"whole_2xx", CURLE_OK, 200, false, false, F::kNone},
        EndCase{"cut_at_the_cap", CURLE_WRITE_ERROR, 200, true, false, F::kNone},
        EndCase{"status_not_2xx", CURLE_OK, 503, false, false, F::kHttpStatus},
        EndCase{"body_of_a_failed_status_not_read", CURLE_WRITE_ERROR, 404, false, false,
                F::kHttpStatus},
        EndCase{"redirect_loop", CURLE_TOO_MANY_REDIRECTS, 302, false, false, F::kHttpStatus},
        EndCase{"no_answer_in_time", CURLE_OPERATION_TIMEDOUT, 0, false, false, F::kTimeout},
        EndCase{"stalled_after_part_of_a_page", CURLE_OPERATION_TIMEDOUT, 200, false, false,
                F::kTimeout},
        EndCase{"unknown_name", CURLE_COULDNT_RESOLVE_HOST, 0, false, false, F::kConnect},
        EndCase{"proxy_down", CURLE_COULDNT_CONNECT, 0, false, false, F::kConnect},
        EndCase{"unknown_proxy", CURLE_COULDNT_RESOLVE_PROXY, 0, false, false, F::kConnect},
        EndCase{"reset_before_the_answer", CURLE_RECV_ERROR, 0, false, false, F::kConnect},
        EndCase{"empty_reply", CURLE_GOT_NOTHING, 0, false, false, F::kConnect},
        EndCase{"untrusted_certificate", CURLE_PEER_FAILED_VERIFICATION, 0, false, false, F::kTls},
        EndCase{"handshake_failed", CURLE_SSL_CONNECT_ERROR, 0, false, false, F::kTls},
        EndCase{"ended_on_purpose", CURLE_ABORTED_BY_CALLBACK, 200, false, true, F::kAborted},
        EndCase{"ended_before_it_began", CURLE_OK, 0, false, true, F::kAborted}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
