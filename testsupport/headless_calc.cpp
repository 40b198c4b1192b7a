// The headless calculator (see headless_calc.h).
#include "testsupport/headless_calc.h"

#include <cstdio>
#include <string>
#include <vector>

#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "appmgr/layer_hooks.h"
#include "appmgr/main_menu.h"
#include "appmgr/startup.h"
#include "appmgr/strip_host.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "devtools/keylog/key_log.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/graph_hooks.h"
#include "engines/linedoc/mated/mated.h"
#include "eval/mathed_text.h"
#include "eval/sheet/sheet_eval.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_items.h"
#include "sysui/capture.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/evaltool_notes.h"
#include "sysui/exam_mode.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_names.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/pick_pad.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/headless_keylog.h"

// Runs the calculator on a thread of its own and drives it from the caller's thread. The
// constructor puts the global state back, start() attaches the host and launches the thread, and
// stop() requests the end and joins it. Both sides meet in the host's count of idle reports:
// idle_seen_ holds the count already accounted for, and a wait ends at a later report. Key-log
// calls go to one helper, which is made on first use and works on the same host.
void calc_reset_all_state() {
    app_install_hooks();
    host_reset();
    system_state_reset();
    exam_state_reset();
    busy_state_reset();
    stack_room_state.fixed = -1;  // a test's exact room goes
    disp_reset();
    key_queue_reset();
    key_wait_reset();
    status_reset();
    fkey_reset_state();
    popup_reset();
    graph_cursor_reset();
    graph_state_reset();
    text_reset();
    timers_reset();
    heap_reset();
    // What the applications kept on the heap went with it (a calculator stopped inside them).
    graph3d_view_reset();
    geo_app_forget();
    msg_reset();
    catalog_reset();
    capture_reset();
    exam_reset();
    key_virtual_pad_reset();
    mcs_block_slots_reset();
    mcs_items_reset();
    mcs_alpha_reset();
    mcs_reset();
    sheet_store_reset();
    sheet_eval_reset();
    app_launcher_state_reset_for_tests();
    app_strip_state_reset_for_tests();
    app_startup_reset_for_tests();
    app_menu_state_reset();
    app_switches_reset();
    mathed_state_reset();
    mated_reset();
    keylog_reset();
    evaltool_notes_reset();
}

HeadlessCalculator::HeadlessCalculator(std::filesystem::path user_folder)
    : host_(std::move(user_folder)) {
    // Runs before start() can launch the thread, so nothing else uses the globals while they are
    // put back.
    calc_reset_all_state();
}

HeadlessCalculator::~HeadlessCalculator() {
    // The key log goes first because its destructor ends a recording and takes its observer off
    // host_. The thread must then be joined before host_ is detached; destroying a std::thread
    // that is still joinable would terminate the program.
    key_log_.reset();
    stop();
    host_.detach();
}

HeadlessKeyLog& HeadlessCalculator::key_log() {
    // The helper is kept between calls because the recording state lives in it: record_key_log(),
    // capture() and stop_recording() must reach the same object.
    if (!key_log_) key_log_ = std::make_unique<HeadlessKeyLog>(host_);
    return *key_log_;
}

int HeadlessCalculator::play_key_log(const std::filesystem::path& log,
                                     const std::filesystem::path& key_names, uint32_t timeout_ms) {
    // Nothing would take the keys.
    if (!running()) return 0;
    // Play() first ends a recording that is still open.
    const int answer = key_log().Play(log, key_names, timeout_ms);
    // The playback's own key waits are not the user's.
    idle_seen_ = host_.idle_count();
    return answer;
}

int HeadlessCalculator::drop_key_log_after_key(std::string_view key,
                                               const std::filesystem::path& log,
                                               uint32_t timeout_ms) {
    const auto position = key_position_by_name(key);
    // An unknown key name gives 0, the same answer as an abandoned run, and nothing is typed.
    if (!running() || !position) return 0;
    const ScriptedKey typed{position->column, position->row, 0};
    // Play() puts the key in the queue itself, after noting the idle count. The empty path selects
    // the key-name file in the user folder.
    const int answer = key_log().Play(log, {}, timeout_ms, &typed);
    idle_seen_ = host_.idle_count();
    return answer;
}

bool HeadlessCalculator::record_key_log(const std::filesystem::path& log,
                                        const std::filesystem::path& key_names) {
    return key_log().Record(log, key_names);
}

bool HeadlessCalculator::capture() {
    return key_log().Capture();
}

bool HeadlessCalculator::stop_recording() {
    // Also true when nothing was being recorded.
    return key_log().StopRecording();
}

bool HeadlessCalculator::start(uint32_t timeout_ms) {
    if (running()) return true;
    host_.set_key_sink(key_queue_host_put);
    host_.attach();
    // Taken before the thread exists, so its first idle report cannot be missed.
    idle_seen_ = host_.idle_count();
    thread_ = std::thread([] {
        app_system_load();
        app_system_start();
    });
    // On a timeout the thread keeps running: running() stays true and stop() is still needed.
    return wait_idle(timeout_ms);
}

void HeadlessCalculator::stop() {
    if (!running()) return;
    app_system_request_stop();
    // After the join thread_ is no longer joinable, so a second stop() returns at once and start()
    // may launch a new thread.
    thread_.join();
}

bool HeadlessCalculator::type(std::string_view keys, uint32_t timeout_ms) {
    std::vector<ScriptedKey> script;
    size_t at = 0;
    while (at < keys.size()) {
        // For "MENU EXE" the first blank is at 4, giving "MENU" and at = 5. The next find returns
        // npos, which min cuts to the size 8, giving "EXE", and at = 9 ends the loop. Doubled
        // blanks give empty names, which are skipped.
        const size_t end = std::min(keys.find(' ', at), keys.size());
        const std::string_view name = keys.substr(at, end - at);
        at = end + 1;
        if (name.empty()) continue;
        const auto position = key_position_by_name(name);
        // Names are all resolved before a key is sent, so a bad name late in the list leaves the
        // calculator untouched.
        if (!position) return false;
        script.push_back(ScriptedKey{position->column, position->row, 0});
    }
    if (script.empty()) return true;
    // The calculator waits on its queue without reporting again: the first key goes straight
    // into the queue, the others are handed over at each later report of an empty queue.
    idle_seen_ = host_.idle_count();
    // Must come before the first key goes in: that key wakes the calculator, whose next
    // empty-queue report has to find the rest of the script waiting.
    host_.script_keys(std::vector<ScriptedKey>(script.begin() + 1, script.end()));
    // The queue is empty at this point (the calculator waits on it), so the key always goes in.
    (void)key_queue_host_put(script.front().column, script.front().row, script.front().code);
    return wait_idle(timeout_ms);
}

bool HeadlessCalculator::wait_idle(uint32_t timeout_ms) {
    // On a timeout idle_seen_ stays as it was, so a later call still accepts the report that came
    // late.
    if (!host_.wait_idle_after(idle_seen_, timeout_ms)) return false;
    idle_seen_ = host_.idle_count();
    return true;
}

bool HeadlessCalculator::save_png(const std::filesystem::path& file) const {
    return lcd_buffer_save_png(host_.display(), file);
}
