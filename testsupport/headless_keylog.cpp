// Key logs on the headless calculator (see headless_keylog.h).
#include "testsupport/headless_keylog.h"

#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "appmgr/keylog_names.h"
#include "base/host.h"
#include "devtools/keylog/key_log.h"

namespace {

// A packet of a kind the tool does not handle: after its pause the tool takes its next step.
const uint8_t kNudge[] = {0};

}  // namespace

HeadlessKeyLog::~HeadlessKeyLog() {
    StopRecording();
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
    (void)app_key_name_file_ensure(own);
    return own;
}

int HeadlessKeyLog::Play(const std::filesystem::path& log, const std::filesystem::path& key_names,
                         uint32_t timeout_ms) {
    StopRecording();
    loop_thread_ = std::this_thread::get_id();
    ended_ = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }
    host_.set_key_report_observer([this](const HostMessage& m) {
        if (m.id == HOST_MSG_KEY_QUEUE_EMPTY) Push(Event{Event::EMPTY, 0, 0, {}});
        if (m.id == HOST_MSG_KEY_TAKEN) Push(Event{Event::TAKEN, m.args[0], m.args[1], {}});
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
        std::lock_guard<std::recursive_mutex> lock(tool_->mutex);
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
    StopRecording();
    loop_thread_ = std::this_thread::get_id();
    std::string names = KeyNames(key_names).string();
    if (keylog_control(names.data(), KEYLOG_READ_NAMES) != 1) return false;
    std::string path = log.string();
    if (keylog_control(path.data(), KEYLOG_OPEN) != 0 ||
        keylog_control(nullptr, KEYLOG_IS_WRITING) != 1) {
        (void)keylog_control(nullptr, KEYLOG_CLOSE);
        return false;
    }
    if (!recorder_.Start(log, KeyLogConvertSettings{})) {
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

void HeadlessKeyLog::StopRecording() {
    if (link_.state != KEYLOG_STATE_RECORD) return;
    (void)keylog_control(nullptr, KEYLOG_CLOSE);
    recorder_.Stop();
    link_.state = KEYLOG_STATE_OFF;
    link_.ready = 0;
}
