// The trigger configuration screen of the setup: how sampling starts (the trigger source) and,
// for each source, its threshold in the probe's unit, edge or level, countdown timer,
// microphone sensitivity or photogate states. Each call draws the screen, handles one key,
// saves the setup and returns; the setup screens call it again while it answers -20.
// Calculator thread only.
#pragma once

#include "storage/dlog/dlog_records.h"

// Codes of the selected line.
enum DlogTriggerLine : int {
    DLOG_TRIGGER_LINE_SOURCE = 2,
    DLOG_TRIGGER_LINE_THRESHOLD = 3,
    DLOG_TRIGGER_LINE_EDGE = 4,
    DLOG_TRIGGER_LINE_END_EDGE = 5,
    DLOG_TRIGGER_LINE_TIMER = 6,
    DLOG_TRIGGER_LINE_SENSE = 7,
    DLOG_TRIGGER_LINE_GATE = 8,
    DLOG_TRIGGER_LINE_END_GATE = 9,
};

// -20 after a handled key (the setup saved), -2 when saving failed, 0 after EXE or EXIT, -1 after
// QUIT (also from a help text). sub_menu: the CH sub-menu of the source line is open; line: the
// selected line's code, kept by the caller between calls.
int dlog_trigger_setup(int& sub_menu, DlogSetupRecord& setup, int& line);
// The last selectable line code of the screen the setup gives.
int dlog_trigger_last_line(const DlogSetupRecord& setup);
// Cuts text after its 20th character when it is longer than 20 bytes (a two-byte character
// counts once).
void dlog_text_cut20(char* text);
// Shows text line n in reverse video (white and black exchanged over columns 0..377).
void dlog_row_mark(int n);
