// The examination menu that the Link application opens on F3: its eight lines and keys (F1 the
// unlock question, F2..F4 the help pages), and the three help pages (entering, the restricted
// applications, leaving examination mode) in their general and French versions.
//
// Not here: the examination state and its boxes (exam_mode.h), the Link application itself.
// The result popup after the unlock is the Link application's (link_result_popup,
// memmgr_popups.h). Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

// One line of a help page: the message (-1: an empty line), the colour code of the mini-font
// drawer (0 black, 1 blue, 4 red) and the colour argument of the code-page text drawer.
struct ExamHelpLine {
    int32_t message;
    uint8_t colour;
    uint8_t text_colour;
    uint16_t zero;
};
static_assert(sizeof(ExamHelpLine) == 8);

// The number of the examination menu's background in the table of built-in pictures
// (capture_draw_picture_by_index); the application manager installs the picture.
constexpr int32_t EXAM_MENU_PICTURE = 17;

constexpr int EXAM_HELP_ENTER = 1;
constexpr int EXAM_HELP_APPLICATIONS = 2;
constexpr int EXAM_HELP_EXIT = 3;

// The lines of help page 1..3, general (french 0) or French version; the count, 0 for another
// page number.
int32_t exam_help_page(int page, int french, const ExamHelpLine** lines);

// The examination menu: "Examination Mode Menu" and the key help lines over the menu's
// background picture (a 16-bit one switches the display to full colour); F1 in the examination
// state shows the "Examination Mode" box, otherwise the unlock question; F2, F3, F4 the help
// pages; EXIT and QUIT leave. The application's menus are put back.
void exam_menu_screen();

// Help page 1..3 (the French version for the French model): seven lines in the mini font (in
// Chinese by the message drawer, in each line's other colour), UP and DOWN by a line, the page keys
// by seven, a scroll bar on pages of eight lines or more; EXIT, EXE and QUIT leave.
void exam_info_pages(int page);

// "Reset OK?" / "Unlock" / "Examination Mode" with Yes and No: 1 for F1, 0 for EXIT, F6 or QUIT.
int exam_unlock_confirm();
