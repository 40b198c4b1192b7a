// The recorder of checkpoints (see key_recorder.h).
#include "devtools/evaltool/key_recorder.h"

#include <algorithm>

#include "devtools/evaltool/eval_util.h"

namespace {

constexpr uint8_t kAnswer = 10;
constexpr uint8_t kOther = 12;
constexpr uint8_t kScreen = 13;

std::filesystem::path with(const std::filesystem::path& base, const char* suffix) {
    std::filesystem::path p = base;
    p += suffix;
    return p;
}

}  // namespace

KeyLogRecorder::~KeyLogRecorder() {
    Stop();
}

bool KeyLogRecorder::Start(const std::filesystem::path& log, const KeyLogConvertSettings& convert) {
    Stop();
    base_ = evaltool_companion(log, "");
    convert_ = convert;
    answers_ = std::fopen(with(base_, ".ans").c_str(), "wb");
    others_ = std::fopen(with(base_, ".other").c_str(), "wb");
    captures_ = std::fopen(with(base_, ".zri").c_str(), "wb");
    answer_number_ = other_number_ = screen_number_ = 0;
    if (answers_ == nullptr || others_ == nullptr || captures_ == nullptr) {
        Stop();
        return false;
    }
    const std::vector<uint8_t> head = evaltool_capture_file_head(convert.model_code);
    if (std::fwrite(head.data(), 1, head.size(), captures_) != head.size()) {
        Stop();
        return false;
    }
    return true;
}

void KeyLogRecorder::Stop() {
    eval_close_and_drop_empty(&answers_, with(base_, ".ans"));
    eval_close_and_drop_empty(&others_, with(base_, ".other"));
    // A capture file holding its head alone recorded nothing.
    if (captures_ != nullptr &&
        eval_file_length(captures_) <= static_cast<int64_t>(CAPTURE_HEAD_BYTES)) {
        eval_close(&captures_);
        std::error_code error;
        std::filesystem::remove(with(base_, ".zri"), error);
    }
    eval_close(&captures_);
}

bool KeyLogRecorder::OnPacket(const uint8_t* bytes, size_t length) {
    if (!Recording() || length < 3) return false;
    switch (bytes[0]) {
        case kAnswer:
            (void)eval_write_line(answers_, evaltool_answer_line(++answer_number_, bytes, length));
            return false;
        case kOther:
            (void)eval_write_line(others_, evaltool_other_line(++other_number_, bytes, length));
            return false;
        case kScreen: {
            ++screen_number_;
            if (length < 9) return true;
            (void)std::fwrite(evaltool_capture_tag(bytes[6]), 1, 2, captures_);
            (void)std::fwrite(bytes + 7, 1, length - 9, captures_);
            (void)std::fflush(captures_);
            return true;
        }
        default:
            return false;
    }
}
