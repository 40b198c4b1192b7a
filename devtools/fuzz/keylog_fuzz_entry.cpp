// The developer tools' readers under arbitrary bytes (see keylog_fuzz_entry.h).
#include "devtools/fuzz/keylog_fuzz_entry.h"

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/keylog/key_log.h"
#include "devtools/keylog/user_paths.h"

namespace {

// Steps of one input at most: a loop with a huge count would otherwise play for ever.
constexpr int kStepLimit = 400;

const char kKeyNames[] =
    "7C\t[Cap.Ans]\n6C\t[Cap.Screen]\n5C\t[Cap.Other]\n11\t[AC]\n32\tEXE\n73\t1\n43\t+\n"
    "ef\t[@RUNMAT]\n";
const char kListedLog[] = "[@RUNMAT]\n1\n+\n1\nEXE\n[Cap.Ans.0001]\n";
const char kListedLoop[] = "#loop 2\r\n1\r\n#loopend\r\nEXE\r\n[Cap.Screen.0001]\r\n";

std::filesystem::path folder_path() {
    return std::filesystem::temp_directory_path() / ("qel_keylog_fuzz_" + std::to_string(getpid()));
}

// The fuzzer ends through exit(): the folder of this run goes with it, so that runs leave no
// folders behind in the temporary directory.
void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_path(), ignored);
}

std::filesystem::path folder() {
    static const std::filesystem::path made = [] {
        const std::filesystem::path p = folder_path();
        std::filesystem::create_directories(p / "logs" / "sub");
        std::ofstream(p / "keys.keys", std::ios::binary) << kKeyNames;
        // What a list may name: logs beside it and in a subfolder, a list, a log above it.
        std::ofstream(p / "logs" / "a.log", std::ios::binary) << kListedLog;
        std::ofstream(p / "logs" / "sub" / "b.log", std::ios::binary) << kListedLoop;
        std::ofstream(p / "logs" / "c.lst", std::ios::binary) << "a.log\r\n";
        std::ofstream(p / "above.log", std::ios::binary) << kListedLog;
        std::atexit(remove_folder);
        return p;
    }();
    return made;
}

void write_file(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Presses nothing: remembers the keys the tool hands over for the loop below.
class Owner final : public EvalToolOwner {
  public:
    void eval_send_key(const uint8_t* packet, size_t length) override {
        keys.emplace_back(packet, packet + length);
    }
    void eval_next_log(const std::filesystem::path&) override {}
    void eval_open_report(const std::filesystem::path&) override {}
    void eval_sleep_ms(uint32_t) override {}
    std::filesystem::path eval_user_folder() override { return folder(); }
    void eval_run_ended(int) override {}
    std::deque<std::vector<uint8_t>> keys;
};

std::vector<uint8_t> with_checksum(std::vector<uint8_t> packet) {
    const std::string sum = evaltool_packet_checksum(packet.data() + 1, packet.size() - 1);
    packet.insert(packet.end(), sum.begin(), sum.end());
    return packet;
}

// The packet the calculator's side would answer a key with.
std::vector<uint8_t> answer_for(const std::vector<uint8_t>& key, const uint8_t* data, size_t size) {
    const std::string position(key.begin() + 1, key.begin() + 3);
    if (position == "7C") {
        std::vector<uint8_t> p = {10, '0', '0', '0', '2', 'C', '1', '2', '0', '0'};
        return with_checksum(p);
    }
    if (position == "5C") {
        std::vector<uint8_t> p = {12, '0', '0', '0', '3', 'A', 'B', 'C'};
        return with_checksum(p);
    }
    if (position == "6C") {
        std::vector<uint8_t> p = {13, '0', 'A', '2', '0', '0', '3'};
        for (size_t i = 0; i < CAPTURE_BYTES_4; ++i) p.push_back(size != 0 ? data[i % size] : 0);
        return with_checksum(p);
    }
    return with_checksum({6, key[1], key[2]});
}

// Plays the dropped entry (a log or a list) with the answers above, as far as the step limit; the
// check sees the tool after its set-up.
void play(const std::filesystem::path& entry, const uint8_t* data, size_t size,
          void (*check)(const EvaluationTool&) = nullptr) {
    Owner owner;
    std::unique_ptr<EvaluationTool> tool = evaltool_create(&owner);
    KeyLogFileSet files;
    files.key_names = folder() / "keys.keys";
    files.entry = entry;
    files.open_report = 0;
    files.keep_record = 1;
    evaltool_set_settings(KeyLogConvertSettings{}, files, *tool);
    const int set_up = evaltool_run_playback(*tool);
    if (check != nullptr) check(*tool);
    if (set_up == 1) {
        for (int step = 0; step < kStepLimit && !owner.keys.empty(); ++step) {
            const std::vector<uint8_t> key = owner.keys.front();
            owner.keys.pop_front();
            const std::vector<uint8_t> reply = answer_for(key, data, size);
            if (evaltool_on_checkpoint(reply.size(), *tool, reply.data()) != 1) break;
        }
    }
    evaltool_destroy(*tool);
}

// Every log a list run keeps lies inside the user folder.
void check_list(const EvaluationTool& tool) {
    for (const std::filesystem::path& log : tool.run_list) {
        if (!devtools_path_inside(log, folder())) __builtin_trap();
    }
}

}  // namespace

void fuzz_keylog(const uint8_t* data, size_t size) {
    const std::filesystem::path logs = folder() / "logs";
    write_file(logs / "fuzz.log", data, size);
    write_file(logs / "fuzz.ans", data, size);
    write_file(logs / "fuzz.other", data, size);
    write_file(logs / "fuzz.zri", data, size);
    write_file(logs / "names.keys", data, size);

    (void)keylog_read_key_names((logs / "names.keys").c_str());
    keylog_reset();
    (void)evaltool_count_capture_records(data, size);
    std::vector<uint8_t> rgb;
    uint32_t width = 0;
    uint32_t height = 0;
    (void)evaltool_decode_png(data, size, &rgb, &width, &height);
    {
        Owner owner;
        std::unique_ptr<EvaluationTool> tool = evaltool_create(&owner);
        evaltool_read_key_names(*tool, logs / "names.keys");
    }

    play(logs / "fuzz.log", data, size);
}

void fuzz_keylog_list(const uint8_t* data, size_t size) {
    const std::filesystem::path list = folder() / "logs" / "fuzz.lst";
    write_file(list, data, size);
    play(list, data, size, check_list);
}
