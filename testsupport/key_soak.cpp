// The random-key soak: the whole calculator through the headless host, typed at with random
// keys of the face for thousands of keys per seed, the way a curious person (or a cat) would.
// ./test.sh runs it on the sanitizer build with a fixed set of seeds; longer runs are made by
// hand. Not a ctest test: a crash or a sanitizer report ends the program with the report; a
// calculator that stops answering is reported as a hang. Before every batch the seed and the
// key count are written to the standard error stream, and the keys of the last batches to a
// log file, so that a finding can be typed again.
//
// Usage: key_soak [--seeds=1,2,3] [--keys=50000] [--batch=200] [--log=FILE]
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
#include "testsupport/headless_calc.h"

namespace {

struct Options {
    std::vector<uint32_t> seeds{1, 2, 3};
    uint64_t keys = 50000;
    size_t batch = 200;
    std::string log = "key_soak.log";
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (starts_with(arg, "--seeds=")) {
            options.seeds.clear();
            std::string list(arg.substr(8));
            size_t at = 0;
            while (at < list.size()) {
                const size_t comma = list.find(',', at);
                const std::string item = list.substr(at, comma - at);
                options.seeds.push_back(
                    static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
        } else if (starts_with(arg, "--keys=")) {
            options.keys = std::strtoull(std::string(arg.substr(7)).c_str(), nullptr, 10);
        } else if (starts_with(arg, "--batch=")) {
            options.batch = std::strtoul(std::string(arg.substr(8)).c_str(), nullptr, 10);
        } else if (starts_with(arg, "--log=")) {
            options.log = std::string(arg.substr(6));
        } else {
            std::fprintf(stderr,
                         "usage: key_soak [--seeds=1,2,3] [--keys=N] [--batch=N] [--log=FILE]\n");
            std::exit(2);
        }
    }
    if (options.batch == 0) options.batch = 1;
    return options;
}

// The keys to type from: every key of the face once by its first name. AC/ON comes more often
// than the others so that long calculations and programs end, and MENU so that every
// application is visited.
std::vector<KeyName> key_pool() {
    size_t count = 0;
    const KeyName* table = key_name_table(&count);
    std::vector<KeyName> pool;
    for (size_t i = 0; i < count; ++i) {
        bool seen = false;
        for (const KeyName& k : pool) {
            seen |= k.position.column == table[i].position.column &&
                    k.position.row == table[i].position.row;
        }
        if (!seen) pool.push_back(table[i]);
    }
    const size_t face = pool.size();
    for (size_t i = 0; i < face; ++i) {
        const std::string_view name(pool[i].name);
        if (name == "AC" || name == "MENU" || name == "EXIT") {
            for (int extra = 0; extra < 2; ++extra) pool.push_back(pool[i]);
        }
    }
    return pool;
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

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const std::vector<KeyName> pool = key_pool();
    int failed = 0;
    for (const uint32_t seed : options.seeds) {
        const std::filesystem::path user =
            std::filesystem::temp_directory_path() /
            ("qel_key_soak_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
        std::filesystem::remove_all(user);
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
        HeadlessCalculator calc(user);
        model_region.store(MODEL_GENERAL);
        if (!calc.start()) {
            std::fprintf(stderr, "seed %u: the calculator did not start\n", seed);
            ++failed;
            continue;
        }
        // The keys of the last batches, written out before each one is typed.
        std::deque<std::string> recent;
        bool hung = false;
        for (uint64_t typed = 0; typed < options.keys && !hung; typed += options.batch) {
            std::string names;
            for (size_t i = 0; i < options.batch; ++i) {
                names += pool[pick(random)].name;
                names += ' ';
            }
            recent.push_back(names);
            if (recent.size() > 5) recent.pop_front();
            {
                std::ofstream log(options.log, std::ios::trunc);
                log << "seed " << seed << ", keys " << typed << ".." << typed + options.batch
                    << "; the last batches, oldest first:\n";
                for (const std::string& line : recent) log << line << '\n';
            }
            std::fprintf(stderr, "seed %u: %llu keys\r", seed,
                         static_cast<unsigned long long>(typed));
            if (!type_batch(calc, names)) {
                std::fprintf(stderr,
                             "\nseed %u: the calculator stopped answering after key %llu "
                             "(keys in %s)\n",
                             seed, static_cast<unsigned long long>(typed), options.log.c_str());
                hung = true;
            }
        }
        if (hung) {
            ++failed;
            // A calculator that does not answer cannot be stopped: leave at once.
            std::fflush(nullptr);
            std::_Exit(1);
        }
        calc.stop();
        std::filesystem::remove_all(user);
        std::fprintf(stderr, "\nseed %u: %llu keys, no finding\n", seed,
                     static_cast<unsigned long long>(options.keys));
    }
    const int passed = static_cast<int>(options.seeds.size()) - failed;
    std::printf("key soak: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
