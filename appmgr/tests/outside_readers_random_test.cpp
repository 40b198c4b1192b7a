// The readers of outside bytes above the storage layer (appmgr/fuzz/outside_fuzz.h), and the
// applications starting on damaged items of their folders (appmgr/fuzz/app_start_fuzz.h), on
// their seed corpus and on random edits of it: every input is answered, nothing crashes and main
// memory passes its check. The libFuzzer targets search further in ./test.sh's fuzz tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appmgr/fuzz/app_start_fuzz.h"
#include "appmgr/fuzz/outside_fuzz.h"
#include "testsupport/calc_state.h"
#include "testsupport/fuzz_corpus.h"

namespace {

void run(const std::string& reader, FuzzEntry entry, int edits) {
    fuzz_corpus_run(std::filesystem::path(QEL_APPMGR_FUZZ_CORPUS) / reader, entry, edits);
}

class OutsideReaders : public ::testing::Test {
  protected:
    void TearDown() override {
        fuzz_outside_release();
        reset_calculator_state();
    }
};

TEST_F(OutsideReaders, ProgramText) {
    run("program_text", fuzz_program_text, 40);
}
TEST_F(OutsideReaders, LanguageFiles) {
    run("language", fuzz_language_file, 40);
}
TEST_F(OutsideReaders, PicturePreview) {
    run("preview", fuzz_picture_preview, 20);
}
TEST_F(OutsideReaders, GraphPictures) {
    run("graph_picture", fuzz_graph_picture, 20);
}
TEST_F(OutsideReaders, NotebookPictures) {
    run("notebook_picture", fuzz_notebook_picture, 20);
}
TEST_F(OutsideReaders, PointPlotFiles) {
    run("pictplot_file", fuzz_pictplot_file, 20);
}
TEST_F(OutsideReaders, MirrorRestore) {
    run("mirror", fuzz_mirror_restore, 20);
}
TEST_F(OutsideReaders, CsvIntoStatLists) {
    run("csv_lists", fuzz_csv_lists, 40);
}
TEST_F(OutsideReaders, CsvIntoTheMatrixEditor) {
    run("matrix_csv", fuzz_matrix_csv, 40);
}
TEST_F(OutsideReaders, CsvIntoTheSheet) {
    run("csv_sheet", fuzz_csv_sheet, 40);
}
TEST_F(OutsideReaders, GeometryPictures) {
    run("geometry_picture", fuzz_geometry_picture, 20);
}
TEST_F(OutsideReaders, TestModeVariableManager) {
    run("testmode_varmgr", fuzz_testmode_varmgr, 20);
}
TEST_F(OutsideReaders, DataLoggerSampleMemories) {
    run("dlog_samples", fuzz_dlog_sample_memory, 20);
}
TEST_F(OutsideReaders, ApplicationsStartingOnDamagedItems) {
    run("app_items", fuzz_app_items, 1);
    fuzz_app_items_release();
}

}  // namespace
