// File names of program commands: the picture-name rules and the folders of a storage path.
#include "apps/program/prog_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/program/tests/prog_test_support.h"
#include "eval/token_cursor.h"
#include "storage/files/fls_folder.h"
#include "testsupport/test_output.h"

namespace {

using ProgFiles = ProgTest;

TEST_F(ProgFiles, PictureNames) {
    const struct {
        std::string text;  // the quoted name and what follows it
        int strict;
        int error;
        const char* name;
    } cases[] = {
        {"\"PIC1\":", 1, 0, "PIC1"},
        {"\"Pic.JQ3\":", 1, 0, "Pic.JQ3"},
        {"\"A\\B\\C\\D.jq3\":", 0, 0, "A\\B\\C\\D.jq3"},
        {"\"A-B\":", 0, 0, "A-B"},
        {"\"A-B\":", 1, CALC_ERR_BAD_NAME, nullptr},
        {"\"\":", 0, CALC_ERR_BAD_NAME, nullptr},
        {"\"\xE6\x41X\":", 0, CALC_ERR_BAD_NAME, nullptr},  // a two-byte character
        {"\"\\A\":", 0, CALC_ERR_BAD_NAME, nullptr},
        {"\"A\\\\B\":", 0, CALC_ERR_BAD_NAME, nullptr},
        {"\"A\\B\\C\\D\\E\":", 0, CALC_ERR_TOO_MANY_LEVELS, nullptr},
        {"\".jq3\":", 0, CALC_ERR_BAD_NAME, nullptr},
        {"\"A.jq3x\":", 0, CALC_ERR_BAD_NAME, nullptr},
        {"\"ABC", 0, CALC_ERR_SYNTAX, nullptr},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        text.append(2, '\0');
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);  // the opening quote
        char name[PROG_FILE_NAME_MAX + 1] = {};
        EXPECT_EQ(prog_parse_picture_name(cursor, token, name, c.strict), c.error) << c.text;
        if (c.error == 0) {
            EXPECT_STREQ(name, c.name);
            EXPECT_EQ(token[0], ':') << c.text;  // the token after the name is read
        }
    }
}

std::vector<FlsChar> wide(const std::string& text) {
    std::vector<FlsChar> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

TEST_F(ProgFiles, FoldersOfAStoragePath) {
    const std::filesystem::path user = test_output_path("program_fls");
    std::filesystem::remove_all(user);
    // A host on a storage folder of the test's own, so not the screen tests' fixture, whose host
    // has no storage.
    HeadlessHost host(user);
    host.attach();
    EXPECT_EQ(prog_make_fls_path(wide("\\\\fls0\\A\\B\\C\\PIC.jq3").data()), 0);
    EXPECT_EQ(prog_make_fls_path(wide("\\\\fls0\\A\\B\\PIC.jq3").data()), 0);  // they exist
    FlsFileInfo info{};
    EXPECT_EQ(fls_info(wide("\\\\fls0\\A\\B\\C").data(), &info), 0);
    EXPECT_EQ(prog_make_fls_path(wide("\\\\fls0\\A\\B\\C\\D\\PIC.jq3").data()),
              CALC_ERR_TOO_MANY_LEVELS);
    EXPECT_EQ(prog_make_fls_path(wide("\\\\fls1\\A\\PIC.jq3").data()), CALC_ERR_BAD_NAME);
    EXPECT_EQ(prog_make_fls_path(wide("\\\\fls0").data()), CALC_ERR_BAD_NAME);
    host.detach();
}

}  // namespace
