// The number of workers a run starts for the text of the thread-count field.
#include "engine/thread_count.h"

#include <gtest/gtest.h>

namespace {

struct CountCase {
    const char* text;
    int workers;
};

class WorkerCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(WorkerCountTest, ReadsTheFieldAndBoundsIt) {
    EXPECT_EQ(WorkerCountFromText(GetParam().text), GetParam().workers)
        << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerCountTest,
    ::testing::Values(
        // Plain numbers inside the bounds.
        CountCase{"1", 1}, CountCase{"64", 64}, CountCase{"1000", 1000}, CountCase{"007", 7},
        // Sign and surrounding whitespace.
        CountCase{"+12", 12}, CountCase{"  12  ", 12}, CountCase{"\t12\r\n", 12},
        // Below 1: one worker, so that the run still ends.
        CountCase{"0", 1}, CountCase{"-0", 1}, CountCase{"-5", 1}, CountCase{"-99999999999", 1},
        // Above 1000, also beyond 32 bits and beyond 64 bits.
        CountCase{"1001", 1000}, CountCase{"2147483648", 1000},
        CountCase{"99999999999999999999999", 1000},
        // No number at all counts as 0.
        CountCase{"", 1}, CountCase{"   ", 1}, CountCase{"+", 1}, CountCase{"-", 1},
        CountCase{"12x", 1}, CountCase{"x12", 1}, CountCase{"1 2", 1}, CountCase{"+-3", 1},
        CountCase{"- 3", 1}, CountCase{"3.5", 1}, CountCase{"0x10", 1},
        CountCase{"\xa3\xb1\xa3\xb2", 1}));  // full-width digits

}  // namespace
