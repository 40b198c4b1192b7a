// The pictures of the guide (docs/guide.md): the first screen of every application of the main
// menu, as a new user meets it, drawn by the headless calculator and written as 384 x 216 PNGs
// named after the application's English name ("geometry.png", "3d-graph.png"). Each application
// starts on a calculator of its own over a fresh user folder, in the general model (English) with
// every optional application on, so that no picture shows what another application left behind.
// TEST MODE, which no menu cell opens, comes last as "test-mode.png". Run it again when a screen
// changes; not a test.
//
// Usage: guide_pictures [FOLDER]   (default: docs/pictures)
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "appmgr/app_table.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/testmode_access.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"

namespace {

namespace fs = std::filesystem;

// The English name as a file name: letters and digits in lower case, a hyphen for every run of
// other characters ("Prob Sim" -> "prob-sim").
std::string file_name_of(int message) {
    const uint8_t* text = msg_english_text(message);
    std::string name;
    bool gap = false;
    for (const uint8_t* p = text; p != nullptr && *p != 0; ++p) {
        if (std::isalnum(*p) != 0 && *p < 0x80) {
            if (gap && !name.empty()) name += '-';
            name += static_cast<char>(std::tolower(*p));
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "application-" + std::to_string(message) : name;
}

// The keys from the main menu's first cell to entry index, then EXE.
std::string keys_to(int index) {
    std::string keys;
    for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
    for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
    return keys + "EXE";
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("docs/pictures");
    std::error_code error;
    fs::create_directories(folder, error);
    int failed = 0;
    for (int index = 0;; ++index) {
        reset_calculator_state();
        const fs::path user =
            fs::temp_directory_path() /
            ("qel_guide_pictures_" + std::to_string(::getpid()) + "_" + std::to_string(index));
        fs::remove_all(user, error);
        fs::create_directories(user / "FLASH_Folder", error);
        HeadlessCalculator calc(user);
        // The general model in English, with the optional applications on (--enable).
        model_region.store(MODEL_GENERAL);
        app_switch_conversion.store(1);
        if (!calc.start()) {
            std::fprintf(stderr, "entry %d: the calculator did not start\n", index);
            return 1;
        }
        if (index >= app_count()) {
            // Last, TEST MODE: Y13 holds its access name, selected; ALPHA lock and EXE open it.
            key_queue_post_work([] {
                (void)gfunc_expr_write(reinterpret_cast<const uint8_t*>(TESTMODE_ACCESS_NAME),
                                       TESTMODE_ACCESS_FUNCTION);
                (void)gfunc_flag_set(TESTMODE_ACCESS_FUNCTION, 1, GFUNC_SELECT_GRAPH);
            });
            const fs::path picture = folder / "test-mode.png";
            if (!calc.wait_idle() || !calc.type("SHIFT ALPHA EXE") || !calc.save_png(picture)) {
                std::fprintf(stderr, "test-mode: the picture could not be made\n");
                ++failed;
            } else {
                std::printf("%s\n", picture.c_str());
            }
            calc.stop();
            fs::remove_all(user, error);
            break;
        }
        const int message = app_table_message[index];
        const std::string name = file_name_of(message);
        if (!calc.type(keys_to(index)) || launcher_app_message() != message) {
            std::fprintf(stderr, "%s: the application did not open\n", name.c_str());
            ++failed;
        } else if (!calc.save_png(folder / (name + ".png"))) {
            std::fprintf(stderr, "%s: the picture could not be written\n", name.c_str());
            ++failed;
        } else {
            std::printf("%s\n", (folder / (name + ".png")).c_str());
        }
        calc.stop();
        fs::remove_all(user, error);
    }
    return failed == 0 ? 0 : 1;
}
