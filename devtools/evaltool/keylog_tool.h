// The key-log link: stands between every source of key presses on the window thread (face
// clicks, PC keys, the evaluation tool) and the calculator's key queue, in one of three states.
// Off: keys go straight into the queue. Record: the user's keys are let through one at a time,
// each accepted key is reported as a packet, and a capture request makes capture packets (the
// answer, the "other" state record and the screen) and writes checkpoint lines into the
// calculator's key log. Playback: the evaluation tool sends the keys; each key the calculator
// takes is reported back, and the capture keys in the stream make capture packets.
//
// Packets (all numbers upper-case ASCII hex): kind 2 a key let through while recording and 6 a
// key taken in playback (position digits and checksum, 5 bytes); 10 the answer (4 length
// digits, the letter C, the real and imaginary texts of 22 characters, checksum); 12 the other
// data (4 length digits, the state record, checksum); 13 the screen (5 length digits, the colour
// form "3" or "G", the pixels column by column, checksum).
//
// The program around it (the shell's view, the headless calculator's runner) implements
// KeyLogHost and calls the On... entries for the calculator's reports and the tool's keys.
// Everything here runs on the window thread; the capture packets read the calculator's display
// memory and state while it waits for a key (captures are only made then).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the link asks of its program (window thread).
class KeyLogHost {
  public:
    virtual ~KeyLogHost() = default;
    // A capture packet to send once the present handler is over (the deferred send): the host
    // calls KeyLogTool::SendPacket with it from its event loop.
    virtual void keylog_post_packet(std::vector<uint8_t> packet) = 0;
    // Where SendPacket hands a packet: the evaluation tool in playback, the recorder in record.
    virtual void keylog_deliver_packet(const uint8_t* bytes, size_t length) = 0;
};

enum KeyLogState : int32_t {
    KEYLOG_STATE_OFF = 0,
    KEYLOG_STATE_PLAYBACK = 1,
    KEYLOG_STATE_RECORD = 2,
};

// The capture keys: positions that no face key has; in record and playback they never reach
// the key queue.
constexpr int32_t KEYLOG_CAPTURE_ROW = 12;
constexpr int32_t KEYLOG_CAPTURE_ANSWER = 7;
constexpr int32_t KEYLOG_CAPTURE_SCREEN = 6;
constexpr int32_t KEYLOG_CAPTURE_OTHER = 5;

// Packet kinds.
constexpr uint8_t KEYLOG_PACKET_KEY = 2;
constexpr uint8_t KEYLOG_PACKET_TAKEN = 6;
constexpr uint8_t KEYLOG_PACKET_ANSWER = 10;
constexpr uint8_t KEYLOG_PACKET_SCREEN_KIND = 11;  // EmitRecord's kind for a screen
constexpr uint8_t KEYLOG_PACKET_OTHER = 12;
constexpr uint8_t KEYLOG_PACKET_SCREEN = 13;

// A key number of the fixed key-number table: column x 10 + (row - 1) for rows 1 to 10,
// column x 100 + (row - 1) for rows 11 and 12, 34 for AC.
struct KeyNumberEntry {
    int32_t number;
    int32_t column;
    int32_t row;
    const char* name;
};
// The table's rows (the last has the number -1).
const KeyNumberEntry* keylog_key_number_table(size_t* count);

// One entry of the built-in key script; the script ends at an entry whose key value is 0.
struct BuiltinKeyScript {
    int16_t number;
    uint16_t value;
};
const BuiltinKeyScript* keylog_builtin_script();

// The packet checksum of the link: the two upper-case hex digits of the negated 8-bit sum of the
// bytes, written to out[0] and out[1] (the tool's own evaltool_packet_checksum).
void shell_packet_checksum(const uint8_t* bytes, size_t count, uint8_t* out);

class KeyLogTool {
  public:
    explicit KeyLogTool(KeyLogHost* host) : host_(host) {}

    // -- State (the view's commands set these) --
    int32_t state = KEYLOG_STATE_OFF;
    int32_t ready = 0;
    int32_t capture_pending = 0;
    int32_t app_name_recording = 0;
    int32_t internal_tool = 0;
    int32_t script_index = -1;
    int32_t app_name_conversion = 0;

    // The main key path. Mode 0 reports the key and checks for a capture key, 1 reports only,
    // 2 only checks for a capture key.
    void SendKey(int32_t column, int32_t row, int16_t value, int mode);
    // A key from another source than the face or the PC keyboard; 1.
    int FeedKey(int32_t column, int32_t row, int16_t value, int mode);
    void FeedScriptKey(int32_t column, int32_t row, int16_t value);
    // The capture packet of a capture key; other positions do nothing.
    void SendCaptureFor(int32_t column, int32_t row);
    // Kind 2 or 6: a key packet of the position in value (column in bits 8-15, row in 0-7);
    // 10 the answer, 11 the screen, 12 the other packet. 1, or 0 for any other kind.
    int EmitRecord(int32_t value, int kind);
    // Hands a packet to the host's target.
    void SendPacket(const uint8_t* bytes, size_t length);

    // The calculator's reports: its key wait found the queue empty (ready again), and the
    // position of the last key it took.
    void OnKeyQueueEmpty();
    void OnKeyTaken(int32_t column, int32_t row);
    // The tool's answer (the key message): bytes 1 and 2 are a key position, or "FF" ending a
    // pending capture.
    void OnEvalToolKey(const uint8_t* bytes, size_t length);
    // The capture request (the CAPTURE button, F12): record state only.
    void OnCaptureRequest();
    // The evaluation tool's capture-end answer ("FF"): keys get through again. The recorder's
    // program gives it once the recorder has kept a capture's screen.
    void EndCapture();
    // Starts the built-in key script (record state only).
    void OnStartKeyScript();

    // The key-number table's position of a number: true when found.
    static bool FindScriptKey(int32_t number, int32_t* column, int32_t* row);

    // Set when the tool answered a capture with another code than FF (a different tool).
    int32_t wrong_capture_answer = 0;

  private:
    void SendKeyPacket(int kind, int32_t column, int32_t row);
    void SendScreenPacket();
    void SendAnswerPacket();
    void SendOtherPacket();
    void PutKey(int32_t column, int32_t row, int16_t value, int remember);

    KeyLogHost* host_;
};
