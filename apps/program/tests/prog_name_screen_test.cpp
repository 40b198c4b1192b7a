// The Program application's name and password screens through the headless calculator: a new
// program named like a protected one, a new program with an empty password, renaming to the same
// name, the search for a program by its first letters, and the unlock input left empty. Each
// screen saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/program/items/prog_item.h"
#include "apps/program/tests/program_a_fixture.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"

namespace {

std::string text_of(const char* name) {
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(name, length);
    return text == nullptr ? std::string("<none>") : std::string(text, text + length);
}

// The program's eight password bytes.
std::string password_of(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    EXPECT_EQ(mcs_data_by_kind(MCS_KIND_PROGRAM, name, size, data), MCS_OK);
    return std::string(reinterpret_cast<const char*>(mcs_at(data)), 8);
}

void set_password(const char* name, const char* password) {
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_data_by_kind(MCS_KIND_PROGRAM, name, size, data), MCS_OK);
    std::memset(mcs_at(data), 0, 8);
    std::memcpy(mcs_at(data), password, std::strlen(password));
}

const std::string kNoPassword(8, '\0');

class ProgNameScreens : public ProgramAFixture {
  protected:
    ProgNameScreens() : ProgramAFixture("qel_prog_name_screens_") {}
    void shot(const std::string& step) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(
            test_output_path(std::string("prog_names_") + info->name() + "_" + step + ".png"));
    }
};

// NEW with the name of a protected program asks that program's password and opens it; nothing
// new is made.
TEST_F(ProgNameScreens, NewNameOfAProtectedProgramAsksItsPassword) {
    ASSERT_TRUE(store_program("A", "7"));
    set_password("A", "BC");
    ASSERT_TRUE(calc->type("EXIT F3 XTT EXE"));
    shot("password_asked");
    ASSERT_TRUE(calc->type("LOG LN EXE"));
    shot("editor");
    ASSERT_TRUE(calc->type("8 EXIT"));
    EXPECT_EQ(text_of("A"), "87");
    EXPECT_EQ(password_of("A"), std::string("BC\0\0\0\0\0\0", 8));
}

// F5 on the new-program screen asks a password first; EXE on an empty one makes the program
// without a password.
TEST_F(ProgNameScreens, NewProgramWithAnEmptyPasswordIsUnprotected) {
    ASSERT_TRUE(calc->type("F3 LOG F5"));
    shot("password_input");
    ASSERT_TRUE(calc->type("EXE"));
    shot("editor");
    ASSERT_TRUE(calc->type("5 EXIT"));
    EXPECT_EQ(text_of("B"), "5");
    EXPECT_EQ(password_of("B"), kNoPassword);
}

// RENAME to the program's own name ends the input and changes nothing.
TEST_F(ProgNameScreens, RenameToTheSameNameChangesNothing) {
    ASSERT_TRUE(store_program("A", "7"));
    ASSERT_TRUE(calc->type("EXIT F6 F2"));
    shot("rename");
    ASSERT_TRUE(calc->type("EXE"));
    shot("list");
    EXPECT_EQ(text_of("A"), "7");
    // The list is back: RENAME opens again on the same program.
    ASSERT_TRUE(calc->type("F6 F2 AC LOG EXE"));
    EXPECT_EQ(text_of("A"), "<none>");
    EXPECT_EQ(text_of("B"), "7");
}

// SEARCH selects the first program whose name begins with the text; a text that begins no name
// shows "Not Found" and puts the list back at its start.
TEST_F(ProgNameScreens, SearchSelectsTheFirstMatchOrFindsNothing) {
    ASSERT_TRUE(store_program("A", "3"));
    ASSERT_TRUE(store_program("BC", "4"));
    ASSERT_TRUE(calc->type("EXIT F6 F1"));
    shot("search");
    ASSERT_TRUE(calc->type("LOG EXE"));
    shot("found");
    ASSERT_TRUE(calc->type("F1"));  // EXE runs the selection
    EXPECT_EQ(variable(ALPHA_CODE_ANS), 4);
    ASSERT_TRUE(calc->type("EXIT F6 F1 TAN EXE"));
    shot("not_found");
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT F1"));
    EXPECT_EQ(variable(ALPHA_CODE_ANS), 3);
}

// The unlock input with an empty field is a mismatch: the password stays.
TEST_F(ProgNameScreens, UnlockWithAnEmptyFieldIsAMismatch) {
    ASSERT_TRUE(calc->type("F6 F5 LOG LN EXE"));  // the padlock sets the password BC
    EXPECT_EQ(password_of("A"), std::string("BC\0\0\0\0\0\0", 8));
    ASSERT_TRUE(calc->type("F6 F5"));
    shot("unlock");
    ASSERT_TRUE(calc->type("EXE"));
    shot("mismatch");
    ASSERT_TRUE(calc->type("EXIT"));
    shot("field_again");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(password_of("A"), std::string("BC\0\0\0\0\0\0", 8));
    ASSERT_TRUE(calc->type("F6 F5 LOG LN EXE"));
    EXPECT_EQ(password_of("A"), kNoPassword);
}

// RENAME proposes the program's name: the first character typed replaces it, while an editing
// key first keeps it for changing.
TEST_F(ProgNameScreens, TheProposedNameGivesWayToTheFirstCharacterTyped) {
    ASSERT_TRUE(store_program("A", "7"));
    ASSERT_TRUE(calc->type("F6 F2"));
    shot("proposed");
    ASSERT_TRUE(calc->type("LN SIN"));
    shot("typed");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(text_of("CD"), "7");
    EXPECT_EQ(text_of("A"), "<none>");
    ASSERT_TRUE(calc->type("F6 F2 LEFT COS EXE"));  // CD, changed after LEFT
    EXPECT_EQ(text_of("CED"), "7");
}

// RENAME shows the name input's own bar, the one of the search (SYMBOL on F6), not the list's
// second page; its SYMBOL key gives the apostrophe and the tilde.
TEST_F(ProgNameScreens, RenameShowsTheSymbolBarOfTheNameInput) {
    ASSERT_TRUE(store_program("A", "7"));
    const auto bar = [this] { return headless_rows(*calc, 192, 215); };
    ASSERT_TRUE(calc->type("EXIT F6"));
    const std::vector<uint16_t> list_page_two = bar();
    ASSERT_TRUE(calc->type("F1"));
    const std::vector<uint16_t> search = bar();
    ASSERT_TRUE(calc->type("EXIT F6 F2"));
    shot("bar");
    EXPECT_TRUE(bar() == search) << "the search's bar";
    EXPECT_TRUE(bar() != list_page_two) << "the list's second page";
    ASSERT_TRUE(calc->type("AC F6 F1 LOG F6 F2 EXE"));
    EXPECT_EQ(text_of("'B~"), "7");
    EXPECT_EQ(text_of("A"), "<none>");
}

}  // namespace
