// A calculator started in its own user folder with a new notebook "A" open, made from the
// notebook's file list (the third entry of the main menu: NEW on F2, whose name screen takes
// letters at once, "A" being the X,theta,T key). The screen tests of the notebook derive from it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "testsupport/headless_calc.h"

class NewNotebookTest : public ::testing::Test {
  protected:
    // folder: the user folder's name in the temporary directory, before the process id.
    void open_new_notebook(const std::string& folder) {
        user = std::filesystem::temp_directory_path() / (folder + std::to_string(::getpid()));
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("3 F2 XTT EXE"));
        ASSERT_STREQ(linedoc_state.item, "FOLV1");
    }
    void TearDown() override {
        calc.reset();
        std::filesystem::remove_all(user);
    }
    std::filesystem::path user;
    std::unique_ptr<HeadlessCalculator> calc;
};
