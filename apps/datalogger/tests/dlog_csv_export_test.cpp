// The data logger's CSV export through the headless calculator: the samples of a run saved with
// OPTN > MEMORY > CSV > SAVE > ALL into a file of the storage memory, then saved again over that
// file on a storage that refuses the write. The files in the flash folder are the oracle; the
// screens end as PNGs in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "apps/datalogger/tests/dlog_calc_fixture.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/test_output.h"
#include "testsupport/text_files.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSamples = 101;
constexpr int16_t kBadgeEnd = 91;  // the x after the status bar's DLOG badge

class DlogCsvExport : public DlogCalcTest {
  protected:
    void SetUp() override {
        user_ = test_output_path("dlog_csv_user");
        fs::remove_all(user_);
        DlogCalcTest::SetUp();
        root_ = calc_->host().storage_root();
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        text_audit_stop();
        DlogCalcTest::TearDown();
    }
    // A Normal run of CH1 that ends on the analysis graph.
    void sample() {
        open_with(1, [](DlogSetupRecord& s) {
            s.sensor[DLOG_POS_CH1] = 2;
            s.interval = gnum_text("0.01");
            s.sample_count = kSamples;
            s.trigger_source = DLOG_TRIGGER_EXE;
            s.warm_up = -1;
        });
        ASSERT_TRUE(calc_->type("F6 EXE EXE"));
    }
    static bool drawn(const char* text) {
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const std::string t = reinterpret_cast<const char*>(text_audit_note(i)->text);
            if (t.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    fs::path root_;
};

// OPTN, MEMORY, CSV, SAVE, ALL: the file browser; F1 names a file of this folder, "ON" typed.
constexpr const char* kSaveAllAs = "OPTN F2 F2 F1 F1 F1 9 8";

// Yes to "Overwrite OK?" on a storage that refuses the write: the error box, the old file kept
// byte for byte and no scratch file left beside it; Yes with room writes the new text whole.
TEST_F(DlogCsvExport, OverAnOldFileOnAFullStorageKeepsIt) {
    sample();
    png("csv_analysis");
    text_audit_start();
    ASSERT_TRUE(calc_->type(kSaveAllAs));
    png("csv_file_name");
    // The free space in the status bar begins after the logger's badge, not over it.
    bool free_shown = false;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        if (std::string(reinterpret_cast<const char*>(note->text)).find("Bytes Free") ==
            std::string::npos)
            continue;
        free_shown = true;
        EXPECT_GE(note->x, kBadgeEnd) << note->text;
    }
    EXPECT_TRUE(free_shown);
    text_audit_stop();
    ASSERT_TRUE(calc_->type("EXE"));
    png("csv_complete");
    ASSERT_TRUE(calc_->type("EXIT"));
    const fs::path file = root_ / "ON.csv";
    const std::string written = read_file(file);
    EXPECT_EQ(lines_of(file).size(), kSamples + 1) << "a heading line and one a sample";

    const std::string old_file = "old,file\r\n";
    write_file(file, old_file);
    const std::set<std::string> before = files();
    text_audit_start();
    ASSERT_TRUE(calc_->type(std::string(kSaveAllAs) + " EXE"));
    EXPECT_TRUE(drawn("Overwrite"));
    {
        const FileSizeLimit full(old_file.size() * 4);  // far less than the new text
        ASSERT_TRUE(full.ok());
        ASSERT_TRUE(calc_->type("F1"));
    }
    // The box of a full storage, as the other saves show it.
    EXPECT_TRUE(drawn("Storage Memory"));
    EXPECT_FALSE(drawn("Memory ERROR"));
    EXPECT_GE(popup_stack.level, 0) << "the error box waits for the user";
    png("csv_full_storage");
    ASSERT_TRUE(calc_->type("EXIT"));
    EXPECT_EQ(read_file(file), old_file);
    EXPECT_EQ(files(), before);

    ASSERT_TRUE(calc_->type(std::string(kSaveAllAs) + " EXE F1"));
    ASSERT_TRUE(calc_->type("EXIT"));
    EXPECT_EQ(read_file(file), written);
    EXPECT_EQ(files(), before);
}

}  // namespace
