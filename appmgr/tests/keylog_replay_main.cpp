// Plays a key log on a fresh headless calculator, for the window's end-to-end test of key logs:
// the log and its recorded checkpoints are copied into a new user folder, played there, and the
// result log's lines are printed. Exit status 0 when every checkpoint was equal, 1 when one was
// not (or the run did not end), 2 on bad usage.
//
// Usage: keylog_replay LOG MODEL   (MODEL: general, north-america, france or china)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "appmgr/app_table.h"
#include "devtools/evaltool/eval_tool.h"
#include "testsupport/headless_calc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: keylog_replay LOG MODEL\n");
        return 2;
    }
    const std::filesystem::path recorded = argv[1];
    const std::string model = argv[2];
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qel_replay_" + std::to_string(getpid()));
    const std::filesystem::path logs = folder / "KeyLogs";
    std::filesystem::create_directories(logs);
    const std::string stem = recorded.stem().string();
    for (const char* suffix : {".log", ".ans", ".other", ".zri"}) {
        std::filesystem::path from = recorded.parent_path() / (stem + suffix);
        if (std::filesystem::exists(from)) {
            std::filesystem::copy_file(from, logs / (stem + suffix));
        }
    }
    int answer = 0;
    {
        HeadlessCalculator calc(folder);
        model_region.store(model == "general"         ? MODEL_GENERAL
                           : model == "north-america" ? MODEL_NORTH_AMERICA
                           : model == "china"         ? MODEL_CHINA
                                                      : MODEL_FRANCE);
        if (!calc.start()) {
            std::fprintf(stderr, "keylog_replay: the calculator did not start\n");
            return 1;
        }
        answer = calc.play_key_log(logs / (stem + ".log"));
    }
    std::ifstream result(logs / (stem + ".txt"));
    std::cout << result.rdbuf();
    std::cout << "run answer: " << answer << "\n";
    std::error_code error;
    if (answer == EVALTOOL_RUN_PASSED) std::filesystem::remove_all(folder, error);
    return answer == EVALTOOL_RUN_PASSED ? 0 : 1;
}
