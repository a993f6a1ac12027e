// What the program does once in a process, such as starting the desktop, reading its resources or counting
// the processors, is seen only in a process where nothing has done it yet.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kv {

// Runs the work, and the checks in it, in a process begun anew, which runs the test alone until it comes
// here.
template <class Work>
void ExpectInNewProcess(Work work) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((work(), std::_Exit(testing::Test::HasFailure())), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace kv
