// The recorder of checkpoints (see key_recorder.h).
#include "devtools/evaltool/key_recorder.h"

#include <algorithm>

#include "devtools/evaltool/eval_util.h"

namespace {

// Sorts the link's capture packets by their first byte into three files beside the log. Start
// opens the files and writes the capture head, OnPacket appends to them, and Stop puts in place
// those that gained content. Start and Stop build the same names from base_, so it must not change
// while files are open. OnPacket ignores the results of its writes, because a failure is found
// when the files are closed.
constexpr uint8_t kAnswer = 10;
constexpr uint8_t kOther = 12;
constexpr uint8_t kScreen = 13;

// The += appends to the name itself, without the separator that / would add: "run" becomes
// "run.ans".
std::filesystem::path with(const std::filesystem::path& base, const char* suffix) {
    std::filesystem::path p = base;
    p += suffix;
    return p;
}

}  // namespace

KeyLogRecorder::~KeyLogRecorder() {
    (void)Stop();
}

bool KeyLogRecorder::Start(const std::filesystem::path& root, const std::filesystem::path& log,
                           const KeyLogConvertSettings& convert) {
    (void)Stop();
    // Set only after Stop, which still needs the old base_ to name the files of an earlier
    // recording.
    base_ = evaltool_companion(log, "");
    convert_ = convert;
    answer_number_ = other_number_ = screen_number_ = 0;
    if (!eval_open_write(root, with(base_, ".ans"), false, &answers_) ||
        !eval_open_write(root, with(base_, ".other"), false, &others_) ||
        !eval_open_write(root, with(base_, ".zri"), false, &captures_)) {
        (void)Stop();
        return false;
    }
    // The head makes the capture file non-empty from the start, which is why Stop compares its
    // length with the head's and not with 0.
    const std::vector<uint8_t> head = evaltool_capture_file_head(convert.model_code);
    if (std::fwrite(head.data(), 1, head.size(), captures_.stream) != head.size()) {
        (void)Stop();
        return false;
    }
    return true;
}

bool KeyLogRecorder::Stop() {
    bool written = eval_close_and_drop_empty(&answers_, with(base_, ".ans"));
    // The call stands left of && so that this file is closed even when the first one failed.
    written = eval_close_and_drop_empty(&others_, with(base_, ".other")) && written;
    // A capture file holding its head alone recorded nothing (one whose writes failed is told).
    if (captures_.is_open() && !eval_write_failed(&captures_) &&
        eval_file_length(captures_.stream) <= static_cast<int64_t>(CAPTURE_HEAD_BYTES)) {
        platform_write_discard(&captures_);
        std::error_code error;
        std::filesystem::remove(with(base_, ".zri"), error);
    }
    return eval_close(&captures_) && written;
}

bool KeyLogRecorder::OnPacket(const uint8_t* bytes, size_t length) {
    if (!Recording() || length < 3) return false;
    switch (bytes[0]) {
        case kAnswer:
            (void)eval_write_line(answers_.stream,
                                  evaltool_answer_line(++answer_number_, bytes, length));
            return false;
        case kOther:
            (void)eval_write_line(others_.stream,
                                  evaltool_other_line(++other_number_, bytes, length));
            return false;
        case kScreen: {
            ++screen_number_;
            // Nine bytes surround the pixels: the kind, five length digits and the format letter
            // at index 6 in front, two checksum bytes behind. A 41481-byte packet thus carries
            // 41472 pixel bytes.
            if (length < 9) return true;
            // A failed write shows when the recording stops: the file is then not put in place.
            (void)std::fwrite(evaltool_capture_tag(bytes[6]), 1, 2, captures_.stream);
            (void)std::fwrite(bytes + 7, 1, length - 9, captures_.stream);
            (void)std::fflush(captures_.stream);
            return true;
        }
        default:
            return false;
    }
}
