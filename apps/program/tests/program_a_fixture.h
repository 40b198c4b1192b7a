// Screen tests of programs: the headless calculator started on a user folder of its own, the
// Program application open with an empty program A made, and the folder removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "base/system_state.h"
#include "storage/alpha.h"
#include "testsupport/headless_calc.h"
#include "value/value.h"

class ProgramAFixture : public ::testing::Test {
  protected:
    // folder_prefix names the test's user folder in the temporary directory.
    explicit ProgramAFixture(std::string folder_prefix) : prefix_(std::move(folder_prefix)) {}
    void SetUp() override {
        user_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()));
        std::filesystem::remove_all(user_);
        calc = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("LOG"));              // the Program application
        ASSERT_TRUE(calc->type("F3 XTT EXE EXIT"));  // program A
    }
    void TearDown() override {
        calc.reset();
        std::error_code ignored;
        std::filesystem::remove_all(user_, ignored);
    }
    // The alpha variable's value as an integer.
    static int32_t variable(uint8_t code) {
        CalcValue v{};
        EXPECT_EQ(mcs_alpha_fetch(v, code), MCS_OK);
        return value_to_int32(v);
    }
    std::string prefix_;
    std::filesystem::path user_;
    std::unique_ptr<HeadlessCalculator> calc;
};
