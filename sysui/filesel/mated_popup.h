// The small message popups of the CSV screens (the matrix editor, the list editor and the
// spreadsheet share them): a popup of message lines
// that waits for a yes/no answer or for the user to leave it. Calculator thread only.
#pragma once

#include <cstdint>

enum MatedPopupWait : int {
    MATED_POPUP_YES_NO = 0,  // F1 answers 1; EXIT, F6 and QUIT answer 0
    MATED_POPUP_PRESS = 1,   // EXIT, F1, F6, AC, LEFT, RIGHT or QUIT close it; answers 0
    MATED_POPUP_ANSWER = 2,  // F1, EXIT, F6, AC or QUIT close it (the CSV error); answers 0
};

struct TextPrintState;

// The yes/no answer of an open popup: F1 answers 1; EXIT, F6 and QUIT answer 0; other keys are
// ignored. The popup is closed and the print state put back from *print before the answer is
// returned.
int mated_wait_yes_no(const TextPrintState* print);
// A popup of `count` lines (3..6) showing the messages (0 leaves a line empty); the print state
// is saved and put back, the screen beneath restored.
int mated_message_popup(const int32_t* messages, int32_t count, int wait);
// The same with line texts instead of messages (null leaves a line empty).
int mated_text_popup(const uint8_t* const* lines, int32_t count, int wait);
