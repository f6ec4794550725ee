/*
 * Tests that CookieJar::Update merges an answer's cookies into the jar rather than overwriting it.
 * Each case first loads the jar with its before lines, passing nothing as given. It then updates
 * with what the request was given and what its answer kept, and compares the jar's lines. The
 * cases expect lines missing from kept to be deleted only while the jar still holds the value that
 * was given, so another worker's newer value survives. They also expect unparsable lines to be
 * dropped.
 */
#include "engine/cookie_jar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds one line in the seven-field tab-separated cookie-file layout: domain, subdomain flag,
// path, secure flag, expiry, name, value. For example, Cookie(".baidu.com", "BAIDUID", "1") gives
// ".baidu.com\tTRUE\t/\tFALSE\t0\tBAIDUID\t1".
std::string Cookie(const std::string& domain, const std::string& name, const std::string& value,
                   const std::string& path = "/") {
    return domain + "\tTRUE\t" + path + "\tFALSE\t0\t" + name + "\t" + value;
}

using Lines = std::vector<std::string>;

// One merge step: the jar holds before, a request carried given, its answer left kept, and the jar
// must then hold exactly after, in that order.
struct UpdateCase {
    const char* name;
    Lines before;
    Lines given;  // what the request was given (before, unless another request changed it)
    Lines kept;
    Lines after;
};

class CookieJarTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(CookieJarTest, KeepsWhatTheAnswerLeft) {
    CookieJar jar;
    // With an empty given nothing can count as deleted, so this step simply loads before.
    jar.Update({}, GetParam().before);
    jar.Update(GetParam().given, GetParam().kept);
    EXPECT_EQ(jar.Lines(), GetParam().after);
}

// kA and kA2 share domain, name and path, so they are one cookie with two values; kOtherPath
// differs only in its path "/s" and stands beside kA.
const std::string kA = Cookie(".baidu.com", "BAIDUID", "1");
const std::string kA2 = Cookie(".baidu.com", "BAIDUID", "2");
const std::string kB = Cookie(".baidu.com", "H_PS", "x");
const std::string kOtherPath = Cookie(".baidu.com", "BAIDUID", "3", "/s");

// The name printer gives each instance its case's name, so a failure names the merge it broke.
INSTANTIATE_TEST_SUITE_P(
    Answers, CookieJarTest,
    ::testing::Values(UpdateCase{"set_on_the_first_answer", {}, {}, {kA}, {kA}},
                      UpdateCase{"a_new_value_replaces_the_old", {kA}, {kA}, {kA2}, {kA2}},
                      UpdateCase{"a_second_cookie_is_added", {kA}, {kA}, {kA, kB}, {kA, kB}},
                      UpdateCase{"same_name_on_another_path_is_another_cookie",
                                 {kA},
                                 {kA},
                                 {kA, kOtherPath},
                                 {kA, kOtherPath}},
                      UpdateCase{"deleted_by_the_answer", {kA, kB}, {kA, kB}, {kB}, {kB}},
                      // Two workers: the other one replaced the cookie while this request was out,
                      // and this answer (which kept nothing of it) must not delete the newer value.
                      UpdateCase{"a_newer_value_survives_a_stale_delete", {kA2}, {kA}, {}, {kA2}},
                      UpdateCase{
                          "malformed_lines_ignored", {kA}, {kA}, {kA, "junk", "a\tb"}, {kA}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
