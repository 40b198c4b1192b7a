// The Program application through the headless calculator: a program created, typed, run and
// edited at its error with key scripts from the main menu; every screen saved as a PNG in the
// build folder for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appmgr/headless_calc.h"
#include "apps/program/items/prog_item.h"
#include "storage/alpha.h"
#include "storage/mcs_items.h"
#include "sysui/base/system_state.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

std::string text_of(const char* name) {
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(name, length);
    return text == nullptr ? std::string("<none>") : std::string(text, text + length);
}

class ProgramApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.insert_mode = 2;    // insert
        ASSERT_TRUE(calc->type("LOG"));  // B: the Program application
    }
    void TearDown() override {
        shot("end");
        calc.reset();
    }
    void shot(const std::string& step) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(
            test_output_path(std::string("prog_app_") + info->name() + "_" + step + ".png"));
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(ProgramApp, CreateTypeRunAndShowTheValue) {
    shot("empty_list");
    ASSERT_TRUE(calc->type("F3"));       // NEW
    ASSERT_TRUE(calc->type("XTT LOG"));  // A B under the ALPHA lock
    shot("name");
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(calc->type("1 + 2"));
    shot("editor");
    EXPECT_EQ(text_of("AB"), program_tokens("1+2").substr(0, 3));
    ASSERT_TRUE(calc->type("EXIT"));
    shot("list");
    ASSERT_TRUE(calc->type("F1"));  // EXE
    shot("result");
    CalcValue ans{};
    mcs_alpha_fetch(ans, ALPHA_CODE_ANS);
    EXPECT_EQ(value_to_int32(ans), 3);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(ProgramApp, AnErrorOpensTheEditorAtTheFailingToken) {
    ASSERT_TRUE(calc->type("F3 XTT EXE"));  // program A
    ASSERT_TRUE(calc->type("1 EXE 2 + EXIT"));
    EXPECT_EQ(text_of("A"), std::string("1\x0D"
                                        "2\x89"));
    ASSERT_TRUE(calc->type("F1"));
    shot("error_box");
    ASSERT_TRUE(calc->type("EXIT"));
    shot("editor_at_error");
    // The cursor stands on the token where the run stopped, the '+': a digit goes before it.
    ASSERT_TRUE(calc->type("3 EXIT"));
    EXPECT_EQ(text_of("A"), std::string("1\x0D"
                                        "23\x89"));
}

TEST_F(ProgramApp, ACommandAtTheEndShowsDone) {
    ASSERT_TRUE(calc->type("F3 XTT EXE EXIT"));
    ASSERT_TRUE(store_program("A", "ClrText"));
    ASSERT_TRUE(calc->type("F1"));
    shot("done");
}

}  // namespace
