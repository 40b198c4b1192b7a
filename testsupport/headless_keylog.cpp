// Key logs on the headless calculator (see headless_keylog.h).
#include "testsupport/headless_keylog.h"

#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "appmgr/keylog_names.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "devtools/keylog/key_log.h"

namespace {

// A packet of a kind the tool does not handle: after its pause the tool takes its next step.
const uint8_t kNudge[] = {0};

}  // namespace

HeadlessKeyLog::~HeadlessKeyLog() {
    (void)StopRecording();
    host_.set_key_report_observer(nullptr);
    if (tool_) evaltool_destroy(*tool_);
}

void HeadlessKeyLog::Push(Event event) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(event));
    }
    changed_.notify_all();
}

bool HeadlessKeyLog::HandleEvents(uint32_t wait_ms) {
    std::deque<Event> taken;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(wait_ms),
                               [this] { return !events_.empty(); })) {
            return false;
        }
        taken.swap(events_);
    }
    for (const Event& e : taken) Handle(e);
    return true;
}

void HeadlessKeyLog::Handle(const Event& e) {
    switch (e.kind) {
        case Event::EMPTY:
            link_.OnKeyQueueEmpty();
            break;
        case Event::TAKEN:
            NoteTakenBegun();
            // The link hands its taken packet to the tool, on the tool's lock.
            link_.OnKeyTaken(e.column, e.row);
            break;
        case Event::KEY:
            link_.OnEvalToolKey(e.bytes.data(), e.bytes.size());
            break;
        case Event::PACKET:
            link_.SendPacket(e.bytes.data(), e.bytes.size());
            break;
        case Event::ENDED:
            ended_ = e.column;
            break;
    }
}

void HeadlessKeyLog::NoteTakenBegun() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++taken_begun_;
    }
    changed_.notify_all();
}

void HeadlessKeyLog::keylog_post_packet(std::vector<uint8_t> packet) {
    Push(Event{Event::PACKET, 0, 0, std::move(packet)});
}

void HeadlessKeyLog::keylog_deliver_packet(const uint8_t* bytes, size_t length) {
    if (link_.state == KEYLOG_STATE_RECORD) {
        // The last packet of a capture ends it, as the evaluation tool's "FF" answer does.
        if (recorder_.OnPacket(bytes, length)) link_.EndCapture();
        return;
    }
    if (!tool_) return;
    const int answer = evaltool_on_checkpoint(length, *tool_, bytes);
    if (answer == EVALTOOL_RUN_PASSED || answer == EVALTOOL_RUN_FAILED) ended_ = answer;
}

void HeadlessKeyLog::eval_send_key(const uint8_t* packet, size_t length) {
    if (std::this_thread::get_id() == loop_thread_) {
        link_.OnEvalToolKey(packet, length);
        return;
    }
    Push(Event{Event::KEY, 0, 0, std::vector<uint8_t>(packet, packet + length)});
}

void HeadlessKeyLog::eval_run_ended(int answer) {
    Push(Event{Event::ENDED, answer, 0, {}});
}

std::filesystem::path HeadlessKeyLog::KeyNames(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    const std::filesystem::path own = host_.user_folder() / APP_KEY_NAME_FILE;
    (void)app_key_name_file_ensure(host_.user_folder(), own);
    return own;
}

void HeadlessKeyLog::eval_sleep_ms(uint32_t) {
    // Called on the tool's thread with its lock held: the calculator's report can come now.
    if (!hold_first_pause_.exchange(false)) return;
    if (!host_.wait_idle_after(idle_before_typed_, hold_timeout_ms_)) return;
    // A taken report the link heard is being handled: its packet is on its way to the tool.
    std::unique_lock<std::mutex> lock(mutex_);
    (void)changed_.wait_for(lock, std::chrono::milliseconds(hold_timeout_ms_),
                            [this] { return taken_begun_ >= taken_heard_; });
}

int HeadlessKeyLog::Play(const std::filesystem::path& log, const std::filesystem::path& key_names,
                         uint32_t timeout_ms, const ScriptedKey* typed) {
    (void)StopRecording();
    loop_thread_ = std::this_thread::get_id();
    ended_ = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
        taken_heard_ = 0;
        taken_begun_ = 0;
    }
    if (typed != nullptr) {
        idle_before_typed_ = host_.idle_count();
        hold_timeout_ms_ = timeout_ms;
        hold_first_pause_.store(true);
        (void)key_queue_host_put(typed->column, typed->row, typed->code);
        // As the window: a log dropped while the calculator is on a key starts once the key's
        // report has passed whole, unheard by the link, whose taken report would otherwise
        // reach the tool as the take of the log's first key.
        if (!host_.wait_idle_after(idle_before_typed_, timeout_ms)) {
            hold_first_pause_.store(false);
            return 0;
        }
    }
    host_.set_key_report_observer([this](const HostMessage& m) {
        if (m.id == HOST_MSG_KEY_QUEUE_EMPTY) Push(Event{Event::EMPTY, 0, 0, {}});
        if (m.id == HOST_MSG_KEY_TAKEN) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++taken_heard_;
            }
            Push(Event{Event::TAKEN, m.args[0], m.args[1], {}});
        }
    });
    key_log_playback_flag.store(1);
    link_.state = KEYLOG_STATE_PLAYBACK;
    link_.ready = 1;
    link_.internal_tool = 1;

    if (tool_) evaltool_destroy(*tool_);
    tool_ = evaltool_create(this);
    KeyLogFileSet files;
    files.key_names = KeyNames(key_names);
    files.entry = log;
    (void)evaltool_copy_settings(KeyLogConvertSettings{}, files, *tool_);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (ended_ == 0 && std::chrono::steady_clock::now() < deadline) {
        if (HandleEvents(20)) continue;
        // A tool that holds its lock is busy; its events must still be handled meanwhile.
        std::unique_lock<std::recursive_mutex> lock(tool_->mutex, std::try_to_lock);
        if (!lock.owns_lock()) continue;
        if (tool_->setup_result == 0) break;  // abandoned during the set-up
        // The run waits after "#break" with no key in flight: the tool's pause, then on.
        if (tool_->setup_result == 1 && tool_->running && !tool_->awaiting_key &&
            !tool_->awaiting_checkpoint) {
            const int answer = evaltool_on_checkpoint(sizeof kNudge, *tool_, kNudge);
            if (answer == EVALTOOL_RUN_PASSED || answer == EVALTOOL_RUN_FAILED) ended_ = answer;
        }
    }
    evaltool_destroy(*tool_);
    // Reports the last run left behind go with the link.
    host_.set_key_report_observer(nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }
    link_.state = KEYLOG_STATE_OFF;
    link_.ready = 0;
    link_.internal_tool = 0;
    key_log_playback_flag.store(0);
    return ended_;
}

bool HeadlessKeyLog::Record(const std::filesystem::path& log,
                            const std::filesystem::path& key_names) {
    (void)StopRecording();
    loop_thread_ = std::this_thread::get_id();
    std::string names = KeyNames(key_names).string();
    if (keylog_control(names.data(), KEYLOG_READ_NAMES) != 1) return false;
    std::string path = log.string();
    if (keylog_control(path.data(), KEYLOG_OPEN) != 0 ||
        keylog_control(nullptr, KEYLOG_IS_WRITING) != 1) {
        (void)keylog_control(nullptr, KEYLOG_CLOSE);
        return false;
    }
    if (!recorder_.Start(host_.user_folder(), log, KeyLogConvertSettings{})) {
        (void)keylog_control(nullptr, KEYLOG_CLOSE);
        return false;
    }
    link_.state = KEYLOG_STATE_RECORD;
    return true;
}

bool HeadlessKeyLog::Capture() {
    if (link_.state != KEYLOG_STATE_RECORD) return false;
    // Called while the calculator waits for a key: it is ready for the capture.
    link_.ready = 1;
    link_.OnCaptureRequest();
    while (HandleEvents(0)) {
    }
    return link_.capture_pending == 0;
}

bool HeadlessKeyLog::StopRecording() {
    if (link_.state != KEYLOG_STATE_RECORD) return true;
    const bool log_written = keylog_control(nullptr, KEYLOG_CLOSE) == 0;
    const bool checkpoints_written = recorder_.Stop();
    link_.state = KEYLOG_STATE_OFF;
    link_.ready = 0;
    return log_written && checkpoints_written;
}
