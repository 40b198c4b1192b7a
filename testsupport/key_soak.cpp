// The random-key soak: the whole calculator through the headless host, typed at with random
// keys of the face for thousands of keys per seed, the way a curious person (or a cat) would.
// ./test.sh runs it on the sanitizer build with a fixed set of seeds; longer runs are made by
// hand. Not a ctest test: a crash or a sanitizer report ends the program with the report; a
// calculator that stops answering is reported as a hang. Before every batch the seed and the
// key count are written to the standard error stream, and the keys of the last batches to a
// log file, so that a finding can be typed again.
//
// With --app=FOLDER (an application's folder name such as @GEOM, or several separated by
// commas) the keys stay inside that application: MENU is left out of them, and before each
// batch MENU and the cursor keys of the main menu open the application again (the one that
// runs, or another that a key reached). Each application gets every seed in turn.
// --list-apps prints the folder names of the main menu's applications, one a line.
//
// Usage: key_soak [--seeds=1,2,3] [--keys=50000] [--batch=200] [--log=FILE] [--app=FOLDER,...]
//        key_soak --list-apps
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/system_state.h"
#include "sysui/key_names.h"
#include "testsupport/app_open.h"
#include "testsupport/headless_calc.h"

namespace {

struct Options {
    std::vector<uint32_t> seeds{1, 2, 3};
    uint64_t keys = 50000;
    size_t batch = 200;
    std::string log = "key_soak.log";
    std::vector<std::string> apps;  // empty: the whole calculator
    bool list_apps = false;
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The items of a comma-separated list.
std::vector<std::string> split(std::string_view list) {
    std::vector<std::string> items;
    size_t at = 0;
    while (at < list.size()) {
        const size_t comma = list.find(',', at);
        items.emplace_back(list.substr(at, comma - at));
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return items;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (starts_with(arg, "--seeds=")) {
            options.seeds.clear();
            for (const std::string& item : split(arg.substr(8))) {
                options.seeds.push_back(
                    static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
            }
        } else if (starts_with(arg, "--app=")) {
            options.apps = split(arg.substr(6));
        } else if (arg == "--list-apps") {
            options.list_apps = true;
        } else if (starts_with(arg, "--keys=")) {
            options.keys = std::strtoull(std::string(arg.substr(7)).c_str(), nullptr, 10);
        } else if (starts_with(arg, "--batch=")) {
            options.batch = std::strtoul(std::string(arg.substr(8)).c_str(), nullptr, 10);
        } else if (starts_with(arg, "--log=")) {
            options.log = std::string(arg.substr(6));
        } else {
            std::fprintf(stderr,
                         "usage: key_soak [--seeds=1,2,3] [--keys=N] [--batch=N] [--log=FILE] "
                         "[--app=FOLDER,...]\n       key_soak --list-apps\n");
            std::exit(2);
        }
    }
    if (options.batch == 0) options.batch = 1;
    return options;
}

// Types the batch (key names separated by blanks) and waits for the calculator; AC/ON breaks a
// calculation that does not end. false when it still does not answer.
bool type_batch(HeadlessCalculator& calc, const std::string& names) {
    if (calc.type(names, 120000)) return true;
    for (int i = 0; i < 5; ++i) {
        if (calc.type("AC", 30000)) return true;
    }
    return false;
}

// The folder names of the main menu's applications, as the calculator lays them out at start.
int list_apps() {
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    if (!calc.start()) return 1;
    const std::vector<std::string> names = app_open_folders();
    calc.stop();
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    return 0;
}

// One soak of a seed, of the whole calculator (folder empty) or inside one application; 0 when
// it found nothing. A calculator that stops answering ends the program.
int soak(const Options& options, const std::vector<KeyName>& pool, uint32_t seed,
         const std::string& folder) {
    const std::string what =
        folder.empty() ? "seed " + std::to_string(seed) : folder + " seed " + std::to_string(seed);
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() /
        ("qel_key_soak_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
    std::filesystem::remove_all(user);
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    HeadlessCalculator calc(user);
    model_region.store(MODEL_GENERAL);
    if (!calc.start()) {
        std::fprintf(stderr, "%s: the calculator did not start\n", what.c_str());
        return 1;
    }
    if (!folder.empty() && app_open_index(folder) < 0) {
        std::fprintf(stderr, "%s: no application of that folder in the main menu\n", what.c_str());
        calc.stop();
        return 1;
    }
    // The keys of the last batches, written out before each one is typed.
    std::deque<std::string> recent;
    uint64_t outside = 0;  // batches that began outside the application
    for (uint64_t typed = 0; typed < options.keys; typed += options.batch) {
        std::string names;
        for (size_t i = 0; i < options.batch; ++i) {
            names += pool[pick(random)].name;
            names += ' ';
        }
        recent.push_back(names);
        if (recent.size() > 5) recent.pop_front();
        {
            std::ofstream log(options.log, std::ios::trunc);
            log << what << ", keys " << typed << ".." << typed + options.batch;
            if (!folder.empty()) log << ", each batch after opening " << folder << " again";
            log << "; the last batches, oldest first:\n";
            for (const std::string& line : recent) log << line << '\n';
        }
        std::fprintf(stderr, "%s: %llu keys\r", what.c_str(),
                     static_cast<unsigned long long>(typed));
        const bool inside = folder.empty() || app_open(calc, folder);
        if (!inside) ++outside;
        if (!type_batch(calc, names)) {
            std::fprintf(stderr,
                         "\n%s: the calculator stopped answering after key %llu (keys in %s)\n",
                         what.c_str(), static_cast<unsigned long long>(typed), options.log.c_str());
            // A calculator that does not answer cannot be stopped: leave at once.
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    calc.stop();
    std::filesystem::remove_all(user);
    std::fprintf(stderr, "\n%s: %llu keys, no finding", what.c_str(),
                 static_cast<unsigned long long>(options.keys));
    if (outside != 0) {
        std::fprintf(stderr, " (%llu batches began outside it: MENU and its icon did not open it)",
                     static_cast<unsigned long long>(outside));
    }
    std::fprintf(stderr, "\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    if (options.list_apps) return list_apps();
    const std::vector<KeyName> pool = random_key_pool(options.apps.empty());
    // The whole calculator is the one "application" of an empty folder name.
    const std::vector<std::string> folders =
        options.apps.empty() ? std::vector<std::string>{""} : options.apps;
    int runs = 0;
    int failed = 0;
    for (const std::string& folder : folders) {
        for (const uint32_t seed : options.seeds) {
            ++runs;
            failed += soak(options, pool, seed, folder) != 0 ? 1 : 0;
        }
    }
    std::printf("key soak: %d passed, %d failed\n", runs - failed, failed);
    return failed == 0 ? 0 : 1;
}
