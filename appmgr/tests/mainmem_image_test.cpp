// Main memory carried from one run to the next: values stored, the calculator stopped and started
// again on the same user folder, the values read back; a damaged image, which starts with a
// cleared memory and the "MAIN MEMORY" / "CLEARED!" notice and is kept aside for the user; and an
// image with one damaged item, which starts with every other item and a notice of what was left
// out and where the damaged copy is kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/launcher.h"
#include "appmgr/startup_texts.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/fuzz/byte_image.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/mainmem_image.h"
#include "storage/memfile/mainmem_survey.h"
#include "storage/memfile/memfile_read.h"
#include "sysui/catalog.h"
#include "sysui/status_bar.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/value.h"

namespace {

class MainMemoryImage : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        user_ = std::filesystem::temp_directory_path() /
                ("qel_image_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(user_);
        model_region.store(MODEL_GENERAL);
    }
    void TearDown() override {
        calc_.reset();
        std::filesystem::remove_all(user_);
    }
    // A calculator as a fresh program start on the user folder sees it.
    HeadlessCalculator& start() {
        calc_.reset();
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        EXPECT_TRUE(calc_->start());
        return *calc_;
    }
    std::filesystem::path image() const { return user_ / "BackupUserData" / MEMFILE_IMAGE_NAME; }

    std::filesystem::path user_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

bool same(const CalcValue& a, const CalcValue& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The notice of an image read without its damaged items: six lines of 17 columns at x 36 from
// content y 24, 24 pixels apart, inside a frame whose inner edge is at x 350.
constexpr int32_t LINE_LEFT = 36;
constexpr int32_t LINE_RIGHT = 341;
int32_t line_top(int line) {
    return 24 + 24 * line;
}

TEST_F(MainMemoryImage, ValuesSurviveStopAndStart) {
    start();
    // Stored while the calculator waits for a key, as an application would store them.
    const CalcValue five = valuetest::num("5");
    const CalcValue answer = valuetest::num("-2.5");
    mcs_alpha_slot_set(0, five);
    mcs_alpha_slot_set(28, answer);
    ASSERT_EQ(item_list_create_filled(valuetest::num("3"), 1, 2, 4), MCS_OK);
    const uint8_t program[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', 0};
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_PROGRAM, "DEMO", sizeof program, program), MCS_OK);
    system_state.list_file = 2;
    calc_->stop();
    EXPECT_TRUE(std::filesystem::exists(image()));

    start();
    EXPECT_TRUE(same(mcs_alpha_slot_value(0), five));
    EXPECT_TRUE(same(mcs_alpha_slot_value(28), answer));
    EXPECT_EQ(item_list_length(1, 2), 4);
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_PROGRAM, "DEMO", size), MCS_OK);
    EXPECT_EQ(system_state.list_file, 2);
    EXPECT_EQ(launcher_state.menu_state, 3) << "a good image shows no notice";
}

// As a user would, in the calculation application: 5 stored into A in linear input, the
// calculator stopped and started again; 1+2 calculated in the math face, stopped and started
// again: the history and A are still there.
TEST_F(MainMemoryImage, HistoryAndStoredValueSurviveByKeys) {
    // The general model's menu starts with the calculation application.
    const auto start_general = [this] {
        calc_.reset();
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc_->start());
    };
    start_general();
    system_state.linear_input = 1;
    ASSERT_TRUE(calc_->type("EXE 5 STORE ALPHA XTT EXE"));
    ASSERT_EQ(app_current_is("@RUNMAT"), 1);
    ASSERT_TRUE(same(mcs_alpha_slot_value(0), valuetest::num("5")));
    calc_->stop();

    start_general();
    EXPECT_TRUE(same(mcs_alpha_slot_value(0), valuetest::num("5")));
    system_state.linear_input = 0;
    ASSERT_TRUE(calc_->type("EXE 1 + 2 EXE"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    calc_->stop();

    start_general();
    ASSERT_TRUE(calc_->type("EXE"));
    EXPECT_TRUE(calc_->save_png(test_output_path("image_history_after_restart.png")));
    ASSERT_EQ(linedoc_state.line_count, 3);
    const uint8_t* calculation = linedoc_line_text(0);
    ASSERT_NE(calculation, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(calculation)),
              "1\x89"
              "2");
    EXPECT_EQ(value_to_int32(*linedoc_result_value(1)), 3);
    EXPECT_TRUE(same(mcs_alpha_slot_value(0), valuetest::num("5")));
    // The history goes on from where it was, with A as stored.
    ASSERT_TRUE(calc_->type("ALPHA XTT + 1 EXE"));
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 6);
}

// Damaged in two ways: bytes that are no memory file, and a good image cut short.
TEST_F(MainMemoryImage, DamagedImageClearsMemoryWithANotice) {
    start();
    mcs_alpha_slot_set(0, valuetest::num("7"));
    ASSERT_EQ(item_list_create_filled(valuetest::num("3"), 1, 2, 40), MCS_OK);
    calc_->stop();
    std::ifstream in(image(), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const std::string damaged[] = {"no image at all", good.substr(0, good.size() - 200)};
    int kept_count = 0;
    for (const std::string& bytes : damaged) {
        std::ofstream(image(), std::ios::binary | std::ios::trunc) << bytes;
        HeadlessCalculator& calc = start();
        // The notice waits for MENU before the launcher runs.
        EXPECT_EQ(launcher_state.menu_state, 2);
        EXPECT_EQ(item_list_length(1, 2), 0);
        EXPECT_TRUE(same(mcs_alpha_slot_value(0), CalcValue{}));
        EXPECT_TRUE(calc.save_png(test_output_path("image_damaged_notice.png")));
        ASSERT_TRUE(calc.type("MENU"));
        EXPECT_EQ(launcher_state.menu_state, 3);
        // The damaged file is kept for the user, each one beside those kept before; the next
        // close writes a good image again.
        std::ifstream kept(image().parent_path() / memfile_image_damaged_name(++kept_count),
                           std::ios::binary);
        EXPECT_EQ(
            std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
            bytes);
        calc.stop();
        EXPECT_TRUE(std::filesystem::exists(image()));
    }
}

// A start that resets main memory also starts the catalogue's history afresh and shows the
// status bar's indicators on the plain band; a good image keeps the history. The calculator is
// stopped and started again as one object, so only the start-up itself can clear the history.
TEST_F(MainMemoryImage, AResetAtStartForgetsTheCatalogueHistory) {
    const struct {
        bool damage;
        int history;
    } cases[] = {{false, 1}, {true, 0}};
    HeadlessCalculator& calc = start();
    for (const auto& c : cases) {
        catalog_history(CATALOG_HISTORY_CLEAR_ALL, nullptr, 0);
        CatalogHistoryEntry entry{};
        entry.code = 0x97;  // a command token
        catalog_history(CATALOG_HISTORY_PUT, &entry, 0);
        calc.stop();
        if (c.damage) std::ofstream(image(), std::ios::binary | std::ios::trunc) << "damaged";
        ASSERT_TRUE(calc.start());
        if (c.damage) {
            EXPECT_EQ(launcher_state.menu_state, 2) << "the notice waits for MENU";
            ASSERT_TRUE(calc.type("MENU"));
            EXPECT_TRUE(calc.save_png(test_output_path("image_reset_main_menu.png")));
            uint8_t first = 0;
            uint8_t second = 0;
            EXPECT_EQ(status_flags_op(0, &first, &second, 2),
                      uint32_t{STATUS_LEADING_ICON | STATUS_SHIFT_ICON});
            EXPECT_EQ(first, COLOR_WHITE);
            EXPECT_EQ(second, COLOR_WHITE);
        }
        EXPECT_EQ(launcher_state.menu_state, 3);
        EXPECT_EQ(catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0), c.history)
            << "damaged " << c.damage;
    }
}

}  // namespace

namespace {

// A memory with a data logger's samples beside a program, a list and a variable, and its image
// with 12 bytes written over the size of the samples' item; the damaged image's bytes.
std::string image_with_a_damaged_item(HeadlessCalculator& calc,
                                      const std::filesystem::path& image) {
    mcs_alpha_slot_set(0, valuetest::num("7"));
    EXPECT_EQ(item_list_create_filled(valuetest::num("3"), 1, 2, 40), MCS_OK);
    const uint8_t program[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', 0};
    EXPECT_EQ(mcs_create_by_kind(MCS_KIND_PROGRAM, "DEMO", sizeof program, program), MCS_OK);
    if (mcs_folder_find(FOLDER_TRAX4, nullptr, nullptr) != 0) {
        EXPECT_EQ(mcs_folder_create(FOLDER_TRAX4, nullptr), 0);
    }
    uint8_t samples[120] = {};
    EXPECT_EQ(mcs_create_in_folder(FOLDER_TRAX4, "SMPL1", sizeof samples, samples), MCS_OK);
    calc.stop();
    const std::string good = file_bytes(image);
    byte_image::Bytes bytes(good.begin(), good.end());
    const auto layout = byte_image::memfile_layout(bytes);
    const uint32_t at =
        layout.items.at({FOLDER_TRAX4, "SMPL1"}).first + byte_image::MEMFILE_RECORD_SIZE_FIELD;
    const uint8_t noise[12] = {0xDE, 0xAD, 0xBE, 0xEF, 0x13, 0x37,
                               0x42, 0x99, 0x88, 0x01, 0x66, 0x55};
    std::string damaged = good;
    std::memcpy(damaged.data() + at, noise, sizeof noise);
    std::ofstream(image, std::ios::binary | std::ios::trunc) << damaged;
    return damaged;
}

// The person's items come back, the damaged item alone is left out, and the notice says so
// and names the copy of the damaged file, which is kept; the image is whole again at once.
TEST_F(MainMemoryImage, OneDamagedItemCostsOnlyItselfWithANotice) {
    const std::string damaged = image_with_a_damaged_item(start(), image());
    HeadlessCalculator& calc = start();
    EXPECT_EQ(launcher_state.menu_state, 2) << "the notice waits for MENU";
    EXPECT_TRUE(calc.save_png(test_output_path("image_damaged_item_notice.png")));
    for (int line = 1; line <= 6; ++line) {
        EXPECT_GT(headless_count(calc, LINE_LEFT, line_top(line), LINE_RIGHT, line_top(line) + 23,
                                 0x0000),
                  20)
            << "line " << line;
    }
    EXPECT_TRUE(same(mcs_alpha_slot_value(0), valuetest::num("7")));
    EXPECT_EQ(item_list_length(1, 2), 40);
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_PROGRAM, "DEMO", size), MCS_OK);
    EXPECT_NE(mcs_item_find(FOLDER_TRAX4, "SMPL1", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(file_bytes(image().parent_path() / MEMFILE_IMAGE_DAMAGED_NAME), damaged);
    // The image now holds what was read, whole.
    const std::string rewritten = file_bytes(image());
    ASSERT_GE(rewritten.size(), 32u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(rewritten.data());
    uint8_t type = 0;
    uint16_t count = 0;
    ASSERT_EQ(memfile_header_check(bytes, static_cast<uint32_t>(rewritten.size()), &type, &count),
              0);
    EXPECT_FALSE(
        memfile_image_survey(bytes, static_cast<uint32_t>(rewritten.size()), count).damaged);

    ASSERT_TRUE(calc.type("MENU"));
    EXPECT_EQ(launcher_state.menu_state, 3);
    calc.stop();
    start();
    EXPECT_EQ(launcher_state.menu_state, 3) << "the next start shows no notice";
    EXPECT_EQ(item_list_length(1, 2), 40);
}

// The notice in every message language: its own words (no English copy), inside the frame.
TEST_F(MainMemoryImage, TheDamagedItemNoticeSpeaksEveryLanguage) {
    const char* const codes[MSG_LANGUAGE_COUNT] = {"en", "es", "de", "fr", "pt", "zh", "it"};
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        SCOPED_TRACE(codes[language]);
        for (int32_t n = STARTUP_TEXT_DAMAGED_ITEMS; n < STARTUP_TEXT_COUNT; ++n) {
            const MessageText own = startup_text_in(language, static_cast<StartupText>(n));
            EXPECT_NE(own.text[0], 0) << "text " << n;
            if (language == MSG_LANG_ENGLISH) continue;
            const MessageText english =
                startup_text_in(MSG_LANG_ENGLISH, static_cast<StartupText>(n));
            EXPECT_NE(std::strcmp(reinterpret_cast<const char*>(own.text),
                                  reinterpret_cast<const char*>(english.text)),
                      0)
                << "text " << n << " is the English one";
        }
        calc_.reset();  // its stop writes the image of the language before
        std::filesystem::remove_all(user_);
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        calc_->host().set_saved_language(language);
        ASSERT_TRUE(calc_->start());
        (void)image_with_a_damaged_item(*calc_, image());
        calc_.reset();
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        calc_->host().set_saved_language(language);
        ASSERT_TRUE(calc_->start());
        EXPECT_EQ(msg_current_language(), language);
        EXPECT_EQ(launcher_state.menu_state, 2);
        EXPECT_TRUE(calc_->save_png(test_output_path(std::string("image_damaged_item_notice_") +
                                                     codes[language] + ".png")));
        for (int line = 1; line <= 6; ++line) {
            EXPECT_GT(headless_count(*calc_, LINE_LEFT, line_top(line), LINE_RIGHT,
                                     line_top(line) + 23, 0x0000),
                      20)
                << "line " << line;
            EXPECT_EQ(headless_count(*calc_, LINE_RIGHT + 1, line_top(line), 349,
                                     line_top(line) + 23, 0x0000),
                      0)
                << "line " << line << " runs out of the frame";
        }
        ASSERT_TRUE(calc_->type("MENU"));
    }
}

}  // namespace
