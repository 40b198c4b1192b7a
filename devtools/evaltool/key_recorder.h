// Recording a key log in the window: what the evaluation tool keeps of a recording. While the
// key-log link records, the calculator's key log writes the log itself (devtools/keylog); the
// recorder takes the link's capture packets and writes the recorded checkpoints beside the log:
// the answers into ".ans", the other data into ".other" and the screens into ".zri", in the
// formats the tool's replay files have, so that a replay of the log compares against them.
//
// The three files are written through the checked opener (platform/file_write.h) below the user
// folder: copies beside their names, put in place when the recording stops, so that a full disk
// leaves any old file as it was and is told by Stop.
//
// Window thread. The recorder does not open or close the calculator's key log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "devtools/evaltool/eval_tool.h"
#include "platform/file_write.h"

class KeyLogRecorder {
  public:
    KeyLogRecorder() = default;
    ~KeyLogRecorder();
    KeyLogRecorder(const KeyLogRecorder&) = delete;
    KeyLogRecorder& operator=(const KeyLogRecorder&) = delete;

    // Creates the three recorded files of log, which lies in the folder root (the user folder),
    // to replace old ones; false when one of them cannot be created (nothing stays open then).
    [[nodiscard]] bool Start(const std::filesystem::path& root, const std::filesystem::path& log,
                             const KeyLogConvertSettings& convert);
    // Closes the files and puts them in place; a file that stayed empty is not kept (an old one
    // of its name is deleted). false when a file could not be written (it keeps its old
    // contents); true also when nothing was recording.
    bool Stop();
    bool Recording() const { return answers_.is_open(); }

    // One packet of the link in record state: an answer, other-data or screen packet becomes
    // the next numbered line or record; key packets are left to the key log. Answers true when
    // the packet was a screen, the last of a capture (the link then waits for the capture's end).
    bool OnPacket(const uint8_t* bytes, size_t length);

  private:
    std::filesystem::path base_;
    KeyLogConvertSettings convert_;
    WriteFile answers_;
    WriteFile others_;
    WriteFile captures_;
    int32_t answer_number_ = 0;
    int32_t other_number_ = 0;
    int32_t screen_number_ = 0;
};
