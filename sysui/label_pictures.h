// The label pictures of the built-in label sets: the caption of every label code, the tab frame
// with the caption centred in the mini glyphs, the labels that show a shape instead of words, and
// the kept picture of each label in each set, which the message lookup (messages.h) hands out.
//
// Part of the text library: it draws into the caller's buffers and its own cache, never onto the
// screen, and knows nothing of the menus that show the pictures (fkey_menu.h draws the bar).
// Calculator thread only.
#pragma once

#include <cstdint>

constexpr int FKEY_LABEL_WIDTH = 64;
constexpr int FKEY_LABEL_HEIGHT = 24;
constexpr int FKEY_LABEL_BYTES = 192;  // 1 bit a pixel, rows of 8 bytes, MSB leftmost

// The caption of label code (the words a label reads, calculator characters of one byte), or
// null for a code without one. The table lives in label_captions.cpp.
const char* fkey_label_caption(int32_t code);
// The position of the code in that table (0 .. count - 1), -1 for a code without a caption.
int32_t fkey_label_caption_index(int32_t code);
int32_t fkey_label_caption_count();
// The captions the label pictures are kept for; the caption table may not hold more (its file
// checks it at compile time).
constexpr int32_t FKEY_LABEL_CAPTION_CAPACITY = 1280;
// Draws the label picture of a caption into out (192 bytes): the tab frame and the caption
// centred. Code page 0: calculator characters (one byte, or two after a lead byte) in the mini
// glyphs; 936: GB characters in the 16-row GB set, bytes up to 0x7E in the mini glyphs. A
// caption wider than the room keeps its letters whole: its gaps narrow to one column, then (code
// page 0) runs of equal columns inside its letters shorten (each keeping two), then the mini-mini
// glyphs take over; only one too wide even so is squeezed evenly.
void fkey_label_render(const char* caption, uint8_t* out, uint32_t code_page = 0);
// The empty label picture: out (192 bytes) cleared, then the tab frame of every label.
void fkey_label_frame(uint8_t* out);
// The width of a caption in pixels as fkey_label_render lays it out, and the room between the
// frame's sides; a caption wider than the room is squeezed.
int32_t fkey_label_caption_width(const char* caption, uint32_t code_page = 0);
int32_t fkey_label_room();
// The labels that show a shape instead of words (1402..1405: a density curve unshaded, shaded
// left, in the middle and right, the tail keys of the Distribution screens; 347..350: the speed
// symbols Stop&Go, Slow, Normal and Fast of the animation screens): draws the picture into out
// (192 bytes) and answers true; false for any other code (out untouched).
bool fkey_label_shape(int32_t code, uint8_t* out);
// The picture of label code `label` in built-in label set 0..2, which the message lookup shows:
// the label's shape, else its caption in the set's language (fkey_label_render), else the
// English caption; made on first use and kept for the process. Null for a code without a caption
// or a set outside 0..2.
const uint8_t* fkey_label_picture(int32_t set, int32_t label);
