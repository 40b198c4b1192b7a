// The headless side of bench/window_latency.sh: the same key scripts as the window run, typed
// into the headless calculator in real time, each measured key timed from its press until the
// calculator waits for the next key with its display handed to the host. The X key names of
// the script are turned into calculator keys by the shell's own PC key map, as the window does.
//
//   window_latency_headless [--no-direct-input] SAMPLES LABEL "PREPARE KEYS" "SETUP KEYS" KEY
//                           [LABEL ...]...
//
// Each group of four: the preparing keys once (from the main menu of a fresh calculator), then
// per sample the setup keys untimed and KEY timed. Prints the median and the 95th percentile,
// and the messages the calculator waited for the host to serve for each timed key (the round
// trips to the window thread the same key costs in the window). --no-direct-input types
// letters as the keys that carry them, as the window started with that option does.
// WINDOW_LATENCY_PNG=FOLDER writes each group's last display there for review.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "shell/pc_keys.h"
#include "testsupport/headless_calc.h"

namespace {

using Clock = std::chrono::steady_clock;

// The keys that the window's key-down handler maps (the rest arrive as typed characters).
struct NamedPcKey {
    const char* name;
    PcKey key;
};
constexpr NamedPcKey PC_KEYS[] = {
    {"Return", PC_KEY_ENTER},   {"BackSpace", PC_KEY_BACKSPACE},
    {"Escape", PC_KEY_ESCAPE},  {"Up", PC_KEY_UP},
    {"Down", PC_KEY_DOWN},      {"Left", PC_KEY_LEFT},
    {"Right", PC_KEY_RIGHT},    {"Delete", PC_KEY_DELETE},
    {"Insert", PC_KEY_INSERT},  {"Prior", PC_KEY_PAGE_UP},
    {"Next", PC_KEY_PAGE_DOWN}, {"Home", PC_KEY_HOME},
    {"End", PC_KEY_END},        {"F1", PC_KEY_F1},
    {"F2", PC_KEY_F2},          {"F3", PC_KEY_F3},
    {"F4", PC_KEY_F4},          {"F5", PC_KEY_F5},
    {"F6", PC_KEY_F6},
};

struct NamedCharacter {
    const char* name;
    char character;
};
constexpr NamedCharacter CHARACTERS[] = {
    {"plus", '+'},   {"minus", '-'},     {"asterisk", '*'},   {"slash", '/'}, {"asciicircum", '^'},
    {"period", '.'}, {"parenleft", '('}, {"parenright", ')'}, {"equal", '='}, {"comma", ','},
};

// The window's "direct input" of letters (its --no-direct-input option turns it off).
bool direct_input = true;

// The calculator key an X key name gives in the window, or nothing.
std::optional<ScriptedKey> key_of(const std::string& name) {
    for (const NamedPcKey& k : PC_KEYS) {
        if (name != k.name) continue;
        const PcKeyDownAction a = pc_key_down_action(k.key, false);
        if (a.kind != PcKeyDownKind::PRESS) return std::nullopt;
        return ScriptedKey{a.position >> 4, a.position & 0x0F, 0};
    }
    // The other names stand for the characters they type: one letter or digit, or an X name.
    int32_t character = name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;
    for (const NamedCharacter& c : CHARACTERS) {
        if (name == c.name) character = c.character;
    }
    if (character == 0) return std::nullopt;
    const PcCharAction a = pc_char_action(character, false, direct_input);
    switch (a.kind) {
        case PcCharKind::PRESS:
            return ScriptedKey{a.position >> 4, a.position & 0x0F, static_cast<int16_t>(a.code)};
        case PcCharKind::LETTER:
            return ScriptedKey{a.column, a.row, static_cast<int16_t>(a.code)};
        case PcCharKind::FEED:
        case PcCharKind::CHAR_CODE:
            return ScriptedKey{KEY_INJECT_CHAR, KEY_INJECT_CHAR, static_cast<int16_t>(a.code)};
        case PcCharKind::NONE:
            break;
    }
    return std::nullopt;
}

// One key handed over when the calculator waits, and the wait for it to wait again.
bool press(HeadlessCalculator& calc, const std::string& name) {
    const std::optional<ScriptedKey> key = key_of(name);
    if (!key) {
        std::fprintf(stderr, "no calculator key for %s\n", name.c_str());
        return false;
    }
    const uint64_t idle = calc.host().idle_count();
    (void)key_queue_host_put(key->column, key->row, key->code);
    return calc.host().wait_idle_after(idle, 30000);
}

bool press_all(HeadlessCalculator& calc, const std::string& keys) {
    std::istringstream in(keys);
    for (std::string k; in >> k;) {
        if (!press(calc, k)) return false;
    }
    return true;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The group's label as a file name: letters and digits, the rest as '_'.
std::string file_name_of(const char* label) {
    std::string name;
    for (const char* c = label; *c != 0; ++c) {
        const bool plain =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        name += plain ? *c : '_';
    }
    return name + ".png";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--no-direct-input") == 0) {
        direct_input = false;
        --argc;
        ++argv;
    }
    if (argc < 6 || (argc - 2) % 4 != 0) {
        std::fprintf(stderr,
                     "usage: window_latency_headless [--no-direct-input] SAMPLES LABEL "
                     "\"PREPARE KEYS\" \"SETUP KEYS\" KEY [LABEL ...]...\n");
        return 2;
    }
    const int samples = std::atoi(argv[1]);
    const char* png_folder = std::getenv("WINDOW_LATENCY_PNG");
    for (int group = 2; group + 3 < argc; group += 4) {
        const char* label = argv[group];
        HeadlessCalculator calc;
        model_region.store(MODEL_GENERAL);
        calc.host().real_sleep(true);
        if (!calc.start() || !press_all(calc, argv[group + 1])) {
            std::fprintf(stderr, "%s: the preparing keys were not taken\n", label);
            return 1;
        }
        std::vector<double> ms;
        uint64_t round_trips = 0;
        for (int i = 0; i < samples; ++i) {
            if (!press_all(calc, argv[group + 2])) return 1;
            const uint64_t trips_before = host_round_trips();
            const Clock::time_point start = Clock::now();
            if (!press(calc, argv[group + 3])) return 1;
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            round_trips += host_round_trips() - trips_before;
        }
        if (png_folder != nullptr) {
            (void)calc.save_png(std::filesystem::path(png_folder) / file_name_of(label));
        }
        // Beside the times (which may go through a summary on the standard output).
        std::fprintf(stderr, "%-28s host round trips a timed key: %.1f\n", label,
                     static_cast<double>(round_trips) / samples);
        if (std::getenv("WINDOW_LATENCY_RAW") != nullptr) {
            for (const double v : ms) std::printf("%s\theadless\t%.3f\n", label, v);
            calc.stop();
            continue;
        }
        std::printf("%-28s %-22s median %8.2f ms   95th %8.2f ms   (%d samples)\n", label,
                    "headless", percentile(ms, 0.5), percentile(ms, 0.95), samples);
        calc.stop();
    }
    return 0;
}
