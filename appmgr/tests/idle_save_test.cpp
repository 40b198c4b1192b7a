// Main memory written while the calculator runs: a change is on the PC as soon as the main menu
// shows, or once no key has come for a while, so that a killed process (no close, no stop) keeps
// it. The image is copied away at that moment and a new start on the copy alone must find the
// change. Also: nothing is written while nothing changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "appmgr/launcher.h"
#include "appmgr/tests/whole_calc_fixture.h"
#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/model/gobject.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "sysui/text.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

namespace fs = std::filesystem;
using wholecalc::kPersonWaitMs;

class IdleSave : public wholecalc::WholeCalcTest {
  protected:
    // Whether a text was drawn since text_audit_start.
    static bool drawn(const char* text) {
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const std::string noted(reinterpret_cast<const char*>(text_audit_note(i)->text));
            if (noted.find(text) != std::string::npos) return true;
        }
        return false;
    }
    static bool a_is(const char* text) {
        const CalcValue a = mcs_alpha_slot_value(0);
        const CalcValue want = valuetest::num(text);
        return std::memcmp(&a, &want, sizeof a) == 0;
    }
};

TEST_F(IdleSave, BackAtTheMainMenuTheChangeIsOnThePc) {
    HeadlessCalculator& calc = start(user_);
    EXPECT_FALSE(fs::exists(image_in(user_))) << "nothing changed yet: nothing written";
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE 5 STORE ALPHA XTT EXE"));
    ASSERT_TRUE(a_is("5"));
    ASSERT_TRUE(calc.type("MENU"));
    ASSERT_EQ(launcher_state.in_menu, 1);
    keep_image_as_killed();
    EXPECT_TRUE(calc.save_png(test_output_path("idle_save_menu.png")));

    start(copy_);
    EXPECT_TRUE(a_is("5")) << "the start on the image of the idle moment finds A";
}

TEST_F(IdleSave, SomeSecondsWithoutKeysWriteTheChange) {
    HeadlessCalculator& calc = start(user_);
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE 7 STORE ALPHA XTT EXE"));
    ASSERT_TRUE(a_is("7"));
    EXPECT_FALSE(fs::exists(image_in(user_))) << "keys came just now: not idle yet";
    // The calculator's timer wakes its key wait once the delay has passed without keys.
    const uint64_t idle_before = calc.host().idle_count();
    calc.host().advance_clock(IDLE_SAVE_DELAY_MS);
    ASSERT_TRUE(calc.host().wait_idle_after(idle_before, 30000));
    keep_image_as_killed();

    start(copy_);
    EXPECT_TRUE(a_is("7"));
}

// A crash inside the calculation application, after the calculator was idle there: the next
// start shows the calculation in the history as it was.
TEST_F(IdleSave, TheCalculationHistoryIsKeptWhileTheApplicationRuns) {
    HeadlessCalculator& calc = start(user_);
    ASSERT_TRUE(calc.type("EXE 7 TIMES 6 EXE"));
    ASSERT_EQ(launcher_state.in_menu, 0);
    // The history's two rows (the calculation and its result) below the status bar; the input
    // row under them holds only the cursor.
    const auto history_rows = [](const HeadlessCalculator& shown) {
        std::vector<uint16_t> pixels;
        for (int32_t y = 24; y <= 71; ++y) {
            for (int32_t x = 0; x < 384; ++x) pixels.push_back(shown.pixel(x, y));
        }
        return pixels;
    };
    const std::vector<uint16_t> before = history_rows(calc);
    EXPECT_TRUE(calc.save_png(test_output_path("idle_save_history_before.png")));
    const uint64_t idle_before = calc.host().idle_count();
    calc.host().advance_clock(IDLE_SAVE_DELAY_MS);
    ASSERT_TRUE(calc.host().wait_idle_after(idle_before, 30000));
    keep_image_as_killed();

    HeadlessCalculator& again = start(copy_);
    ASSERT_TRUE(again.type("EXE"));
    EXPECT_TRUE(again.save_png(test_output_path("idle_save_history_after.png")));
    const std::vector<uint16_t> after = history_rows(again);
    EXPECT_EQ(before, after) << "the history rows differ after the start on the idle image";
}

// Whatever an application keeps of the person's work is in main memory while it runs: after an
// idle moment inside it, leaving it with MENU finds nothing more to write.
TEST_F(IdleSave, AnIdleMomentInsideAnApplicationKeepsWhatLeavingItWouldKeep) {
    struct Case {
        const char* application;
        const char* open;  // from the main menu of the general model
        const char* work;
    };
    const Case cases[] = {
        {"calculation", "EXE", "1 PLUS 2 EXE 3 TIMES 4 EXE"},
        {"statistics list", "RIGHT EXE", "2 EXE 4 EXE 9 EXE"},
        {"spreadsheet", "RIGHT RIGHT RIGHT EXE", "2 EXE 3 EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        fs::remove_all(user_);
        HeadlessCalculator& calc = start(user_);
        ASSERT_TRUE(calc.type(c.open));
        ASSERT_TRUE(calc.type(c.work));
        ASSERT_EQ(launcher_state.in_menu, 0);
        const uint64_t idle_before = calc.host().idle_count();
        calc.host().advance_clock(IDLE_SAVE_DELAY_MS);
        ASSERT_TRUE(calc.host().wait_idle_after(idle_before, 30000));
        ASSERT_TRUE(fs::exists(image_in(user_))) << "nothing written after the idle moment";
        const uint32_t idle_digest = memfile_image_digest();
        ASSERT_TRUE(calc.type("MENU"));
        ASSERT_EQ(launcher_state.in_menu, 1);
        EXPECT_EQ(memfile_image_digest(), idle_digest)
            << "leaving the application stored what the idle save had not";
    }
}

// A full disk at the idle moment: the storage-full box is shown once, over the main menu; the
// change stays unwritten and the later idle moments try again, without a box, until the disk
// has room again; then the image holds the change.
TEST_F(IdleSave, AFailedWriteIsToldOnceAndTriedAgainAtTheNextIdleMoment) {
    HeadlessCalculator& calc = start(user_);
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE 5 STORE ALPHA XTT EXE"));
    std::optional<FileSizeLimit> full;
    full.emplace(64);  // far less than an image
    ASSERT_TRUE(full->ok());
    text_audit_start();
    ASSERT_TRUE(calc.type("MENU"));
    EXPECT_TRUE(drawn("Storage Memory")) << "the failed write was not told";
    EXPECT_FALSE(fs::exists(image_in(user_)));
    full.reset();
    EXPECT_TRUE(calc.save_png(test_output_path("idle_save_storage_full.png")));
    full.emplace(64);
    ASSERT_TRUE(calc.type("EXIT"));
    ASSERT_EQ(launcher_state.in_menu, 1);
    // The next idle moments try again and tell nothing more.
    text_audit_start();
    wait_without_keys(calc, kPersonWaitMs);
    EXPECT_FALSE(drawn("Storage Memory")) << "told a second time";
    EXPECT_FALSE(fs::exists(image_in(user_)));
    full.reset();
    text_audit_stop();
    // With room again the next idle moment writes the change.
    wait_without_keys(calc, kPersonWaitMs);
    keep_image_as_killed();
    start(copy_);
    EXPECT_TRUE(a_is("5")) << "the start on the image after the retry finds A";
}

TEST_F(IdleSave, AnUnchangedMemoryIsNotWrittenAgain) {
    HeadlessCalculator& calc = start(user_);
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE 3 STORE ALPHA XTT EXE MENU"));
    ASSERT_TRUE(fs::exists(image_in(user_)));
    fs::remove(image_in(user_));
    // Moving about the menu changes nothing that the image holds: each idle moment at the menu
    // finds nothing to write.
    ASSERT_TRUE(calc.type("RIGHT LEFT RIGHT LEFT"));
    EXPECT_FALSE(fs::exists(image_in(user_)));
}

// Each application of the main menu, the new ones first: a change made inside it is in the
// image after the person has waited some seconds without keys, with the application still on
// the screen and its timers running (a blink, an animation), and leaving it with MENU finds
// nothing more to write.
using IdleSaveInside = IdleSave;

TEST_F(IdleSaveInside, AChangeInEachApplicationIsInTheImageWhileItShows) {
    struct Case {
        const char* folder;
        const char* opening;  // after the application's entry, before the change
        const char* change;
    };
    const Case cases[] = {
        {FOLDER_GEOM, "", "F3 1 EXE EXIT"},  // a point, hovered (blinking) in the select mode
        {FOLDER_3DGRAPH, "", "RIGHT F2 XTT SQUARE - F2 SQUARE EXE EXE"},
        {FOLDER_TRAX4, "", "F2"},  // the device chosen: its setups are made
        {FOLDER_ELEMORA, "EXE", "F5 F3 4 3 EXE EXE 2 EXE"},  // a weight typed on technetium
        {FOLDER_PROBSIM, "", "F2 F1"},  // a dice roll moves the stored random state
        {FOLDER_RUNMAT, "", "1 PLUS 2 EXE"},
        {FOLDER_STAT, "", "2 EXE 4 EXE"},
        {FOLDER_SSHEET, "", "2 EXE 3 EXE"},
        {FOLDER_GRAPH, "", "XTT SQUARE EXE"},
        {FOLDER_TABLE, "", "XTT PLUS 1 EXE"},  // Y1 differs from the graph's
        {FOLDER_DYNA, "", "XTT EXE"},
        {FOLDER_RECUR, "", "2 EXE"},
        {FOLDER_CONICS, "", "DOWN DOWN DOWN DOWN DOWN DOWN EXE 3 EXE 2 EXE 0 EXE 0 EXE"},
        {FOLDER_EQUA, "", "F1 F2 1 EXE 2 EXE"},
        {FOLDER_FINANCE, "", "F1 F1 5 EXE"},
        {FOLDER_DIST, "", "EXE EXE 1 EXE"},
        {FOLDER_PROG, "", "F3 XTT EXE"},  // a new program "A"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::remove_all(user_);
        HeadlessCalculator& calc = start(user_);
        const std::string open = open_keys(c.folder);
        ASSERT_FALSE(open.empty()) << "in the main menu";
        ASSERT_TRUE(calc.type(open));
        ASSERT_EQ(app_current_is(c.folder), 1);
        ASSERT_TRUE(calc.type(c.opening));
        // What opening the application stored is written first.
        wait_without_keys(calc, kPersonWaitMs);
        const std::vector<char> before = bytes_of(image_in(user_));
        ASSERT_TRUE(calc.type(c.change));
        wait_without_keys(calc, kPersonWaitMs);
        ASSERT_EQ(launcher_state.in_menu, 0);
        EXPECT_TRUE(calc.save_png(
            test_output_path(std::string("idle_save_in_") + (c.folder + 1) + ".png")));
        const std::vector<char> idle = bytes_of(image_in(user_));
        EXPECT_FALSE(idle.empty()) << "no image after the wait";
        EXPECT_TRUE(idle != before) << "the change is not in the image";
        ASSERT_TRUE(calc.type("MENU"));
        ASSERT_EQ(launcher_state.in_menu, 1);
        EXPECT_TRUE(bytes_of(image_in(user_)) == idle)
            << "leaving stored what the idle save had not";
    }
}

// The reported case from the other end: a point drawn in Geometry, the person waits with the
// point blinking under the cursor, the process is killed; the next start finds the point.
TEST_F(IdleSaveInside, AGeometryFigureSurvivesAKillAfterAWait) {
    HeadlessCalculator& calc = start(user_);
    ASSERT_TRUE(calc.type(open_keys(FOLDER_GEOM)));
    ASSERT_TRUE(calc.type("F3 1 EXE EXIT"));
    ASSERT_NE(geo_app_state, nullptr);
    EXPECT_EQ(geo_app_state->blinking, 1) << "the point blinks under the cursor";
    wait_without_keys(calc, kPersonWaitMs);
    keep_image_as_killed();

    HeadlessCalculator& again = start(copy_);
    ASSERT_TRUE(again.type(open_keys(FOLDER_GEOM)));
    ASSERT_NE(geo_document, nullptr);
    int points = 0;
    gob_list& figures = geo_document->model.figures;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        points += o->class_id() == GEO_CLASS_POINT ? 1 : 0;
    }
    EXPECT_EQ(points, 1);
    EXPECT_TRUE(again.save_png(test_output_path("idle_save_geometry_after_kill.png")));
}

// Conversion only shows its notice and takes no key but MENU: nothing changes there, and an
// idle moment inside it writes nothing.
TEST_F(IdleSaveInside, ConversionChangesNothingAndWritesNothing) {
    calc_.reset();
    calc_ = std::make_unique<HeadlessCalculator>(user_);
    model_region.store(MODEL_GENERAL);
    app_switch_conversion.store(1);
    HeadlessCalculator& calc = *calc_;
    ASSERT_TRUE(calc.start());
    const std::string open = open_keys(FOLDER_CONV);
    ASSERT_FALSE(open.empty());
    ASSERT_TRUE(calc.type(open));
    ASSERT_EQ(app_current_is(FOLDER_CONV), 1);
    wait_without_keys(calc, kPersonWaitMs);
    const std::vector<char> before = bytes_of(image_in(user_));
    ASSERT_TRUE(calc.type("EXE 7 F1 F6 DEL AC"));
    wait_without_keys(calc, kPersonWaitMs);
    EXPECT_TRUE(bytes_of(image_in(user_)) == before);
    ASSERT_TRUE(calc.type("MENU"));
    EXPECT_TRUE(bytes_of(image_in(user_)) == before);
    app_switches_reset();
}

}  // namespace
