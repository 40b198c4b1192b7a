// Recording a key log in the window: what the evaluation tool keeps of a recording. While the
// key-log link records, the calculator's key log writes the log itself (devtools/keylog); the
// recorder takes the link's capture packets and writes the recorded checkpoints beside the log:
// the answers into ".ans", the other data into ".other" and the screens into ".zri", in the
// formats the tool's replay files have, so that a replay of the log compares against them.
//
// Window thread. The recorder does not open or close the calculator's key log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "devtools/evaltool/eval_tool.h"

class KeyLogRecorder {
  public:
    KeyLogRecorder() = default;
    ~KeyLogRecorder();
    KeyLogRecorder(const KeyLogRecorder&) = delete;
    KeyLogRecorder& operator=(const KeyLogRecorder&) = delete;

    // Creates the three recorded files of log (replacing old ones); false when one of them
    // cannot be created (nothing stays open then).
    [[nodiscard]] bool Start(const std::filesystem::path& log,
                             const KeyLogConvertSettings& convert);
    // Closes the files; a file that stayed empty is deleted.
    void Stop();
    bool Recording() const { return answers_ != nullptr; }

    // One packet of the link in record state: an answer, other-data or screen packet becomes
    // the next numbered line or record; key packets are left to the key log. Answers true when
    // the packet was a screen, the last of a capture (the link then waits for the capture's end).
    bool OnPacket(const uint8_t* bytes, size_t length);

  private:
    std::filesystem::path base_;
    KeyLogConvertSettings convert_;
    std::FILE* answers_ = nullptr;
    std::FILE* others_ = nullptr;
    std::FILE* captures_ = nullptr;
    int32_t answer_number_ = 0;
    int32_t other_number_ = 0;
    int32_t screen_number_ = 0;
};
