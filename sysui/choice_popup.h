// The small modal popups: the yes/no wait, the overwrite question for a file, the numbered
// choice (the program language's Menu command), the progress popup of long storage work and the
// percentage slider. Each opens a popup (popup.h) or draws inside one that is open, takes its
// keys through key_wait (key_wait.h) and answers a result.
//
// Not here: the popup frame and save stack (popup.h), the error boxes (error_box.h), the token
// texts (token_text.h), the colour and style choices. Content coordinates throughout.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/popup.h"

// ---- Yes/no and file overwrite ----------------------------------------------------------------

// Waits until F1 (1) or EXIT, F6 or QUIT (0); other keys are ignored.
int popup_wait_yes_no();
// "[name]" / "Already Exists" / "Overwrite OK?" / Yes / No in a size-5 popup, the name being the
// file-name part of the 16-bit storage path. Answers popup_wait_yes_no.
int popup_confirm_file(const uint16_t* path);
// The same; short_form not 0: a size-4 popup without the "Already Exists" line.
int popup_confirm_file_b(const uint16_t* path, int short_form);
// Draws those lines into the popup that is open (name from x 36 on line 1).
void popup_confirm_file_draw(const uint8_t* name_text, int short_form);

// Message numbers of these lines.
constexpr int32_t POPUP_MSG_YES_F1 = 3;
constexpr int32_t POPUP_MSG_NO_F6 = 4;
constexpr int32_t POPUP_MSG_ONE_MOMENT = 509;
constexpr int32_t POPUP_MSG_BLANK = 508;
constexpr int32_t POPUP_MSG_BLANK_2 = 510;
constexpr int32_t POPUP_MSG_ALREADY_EXISTS = 514;
constexpr int32_t POPUP_MSG_OVERWRITE = 515;

// ---- Numbered choice
// ------------------------------------------------------------------------------

// c texts (2..10; token strings): text 0 the title, 1..c-1 the entries. Answers the chosen entry
// 1..c-1, 0 for AC, -1 for EXIT or QUIT (and for a c outside 2..10, nothing shown).
int popup_numbered_choice(int32_t c, const uint8_t* const* texts);

// The rectangle of the numbered choice and its visible lines.
constexpr PopupRect POPUP_CHOICE_RECT = {27, 9, 357, 177};
constexpr int32_t POPUP_CHOICE_VISIBLE = 6;

// Draws the visible lines of a numbered list into rect. pad_tokens null: the numbered-choice form
// (title = texts[0], mini font, count texts). pad_tokens given: the pick-pad form (no title,
// normal font, entry e shows the display text of token pad_tokens[e - 1] without its first and
// last character; texts is not read). top is the first visible entry, cursor the entry under the
// cursor (0: none), visible the number of lines.
void popup_numbered_list_draw(const PopupRect* rect, const uint16_t* pad_tokens, int32_t count,
                              const uint8_t* const* texts, int32_t top, int32_t cursor,
                              int32_t visible);
// Draws one entry from x up to the limit right: a token string's display text (normal font:
// fitted to (right - x) / 18 columns and padded with blanks up to right - 18; mini font: until
// the next character would pass right) or, for a null text, the display text of the single
// token without its first and last character, unpadded. Answers the x after the text.
int32_t popup_numbered_entry_draw(int32_t x, const uint8_t* text, int normal_font, int32_t y,
                                  uint32_t token, int reverse, int32_t right);

// ---- Progress -----------------------------------------------------------------------------------

// current 0 opens the popup (rectangle 27, 9, 357, 153), arms the break key and draws the lines
// and the empty bar; current > 0 fills the bar (current clamped to total). The caller closes
// the popup with popup_close when the work ends. use_messages not 0: messages[0..2] on lines
// 1..3 (0 an empty line); else text (when not null) as a field on line 2; else "One Moment
// Please".
void popup_progress(int32_t total, const uint8_t* text, int use_messages, const int32_t* messages,
                    int32_t current);
// popup_progress with the file-name part of the 16-bit path as its text.
void popup_progress_file(const uint16_t* path, int32_t total, int32_t current);
void popup_progress_frame();
// The progress popup of storage work, in the form its calls take (ProgressCallback,
// storage/files/progress_popup.h), with the popup's own "One Moment Please": a total above 0
// opens it or fills its bar, a total of 0 closes it.
void popup_progress_storage(uint32_t current, uint32_t total);
// Fills current * 252 / total pixels of the bar from x 66 (nothing for total <= 0).
void popup_progress_bar(int32_t current, int32_t total);

constexpr PopupRect POPUP_PROGRESS_RECT = {27, 9, 357, 153};
constexpr int32_t POPUP_BAR_X = 66;
constexpr int32_t POPUP_BAR_WIDTH = 252;
constexpr int32_t POPUP_BAR_Y1 = 101;
constexpr int32_t POPUP_BAR_Y2 = 115;

// ---- Percentage slider
// ----------------------------------------------------------------------------

// Edits *value in place: 0 when EXE accepts, -2 when cancelled (or the value lies outside
// 0..100), -12 after every change (the caller redraws what the value controls and calls
// again); 0 at once while the full-colour mode byte is 0.
int popup_percent_slider(int32_t* value);
// Draws the slider popup; answers the bar's top row (142).
int32_t popup_percent_frame();
// Typed entry started by a digit key ('0'..'9' or the digit 0..9); answers the new value, or
// the old one when cancelled. A number above 100 shows error box 16 and typing goes on.
int32_t popup_percent_type(int32_t value, int32_t first_digit);

constexpr int32_t POPUP_SLIDER_BAR_X = 92;
constexpr int32_t POPUP_SLIDER_BAR_TOP = 142;
constexpr uint16_t POPUP_SLIDER_GREY = 0xCE59;
constexpr int POPUP_CHANGED = -12;
constexpr int POPUP_CANCELLED = -2;

// The grey of level a (0..255): red and blue a >> 3, green a >> 2.
constexpr uint16_t popup_grey(int32_t a) {
    return static_cast<uint16_t>(((a >> 3) & 0x1F) << 11 | ((a >> 2) & 0x3F) << 5 |
                                 ((a >> 3) & 0x1F));
}

// ---- Select Number --------------------------------------------------------------------------

// "Select Number": a popup with messages 438 and 439 and the prompt; a number 0..9 typed on its
// third line. The number, -1 after EXIT, -2 after QUIT. The number input waits for digits and
// takes no first key, so no refused first key is ever answered; callers take any negative
// answer as a cancel. (Zurevoz Azod and the 3D graph ask the digits of Fix and Sci with it.)
int pictplot_number_popup(int32_t prompt);
