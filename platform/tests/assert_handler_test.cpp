// The toolkit's assertions once the layer's handler is installed: a failed one is written to
// the error stream and the program goes on, so no debug box ever reaches the user.
#include <gtest/gtest.h>
#include <wx/debug.h>

#include <string>

#include "platform/app.h"

namespace {

int checked_half(int n) {
    wxCHECK_MSG(n % 2 == 0, -1, "an odd number");
    return n / 2;
}

TEST(PlatformAssertHandler, AFailedAssertionIsLoggedAndTheProgramGoesOn) {
    platform_assert_handler_install();
    struct Case {
        const char* name;
        void (*fail)();
        const char* expected;
    };
    const Case cases[] = {
        {"assert with message", [] { wxASSERT_MSG(1 + 1 == 3, "sums are kept"); },
         "1 + 1 == 3: sums are kept"},
        {"plain failure", [] { wxFAIL_MSG("no such state"); }, "no such state"},
        {"check that returns", [] { EXPECT_EQ(checked_half(3), -1); }, "an odd number"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        c.fail();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("toolkit assertion failed"), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find("assert_handler_test.cpp"), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(err.back(), '\n') << c.name;
    }
    EXPECT_EQ(checked_half(4), 2);
}

}  // namespace
