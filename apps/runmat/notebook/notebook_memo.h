// Line memos of a notebook document: a note of at most 255 bytes in one of four colours carried
// by a calculation or text line. Here: the colour chooser, the memo card with its one-line field
// editor, INSERT, VIEW and DELETE of the current line's memo, and the memo catalogue (all memos
// of the document, with jump, edit, detail, delete and delete-all). Not here: the memo bytes of
// a line record (linedoc_item.h), the full-screen editor (memo_detail.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/linedoc/linedoc_item.h"

// Command codes of the memo menus.
constexpr int32_t MEMO_CMD_INSERT = 33;
constexpr int32_t MEMO_CMD_DELETE = 34;
constexpr int32_t MEMO_CMD_CATALOG = 35;
constexpr int32_t MEMO_CMD_VIEW = 37;
constexpr int32_t MEMO_CMD_DETAIL = 38;
constexpr int32_t MEMO_CMD_JUMP = 39;
constexpr int32_t MEMO_CMD_EDIT = 40;
constexpr int32_t MEMO_CMD_DELETE_ALL = 41;
constexpr int32_t MEMO_CMD_CHAR = 19;
// Status flag words: the catalogue opened from the editor, and the catalogue redrawn under a
// memo being edited in it.
constexpr uint32_t MEMO_STATUS_WORD_CATALOG = 0x7B;
constexpr uint32_t MEMO_STATUS_WORD_FIELD = 0x37B;

// Error codes of the memo screens.
constexpr int32_t MEMO_ERR_NO_MEMO = 57;
constexpr int32_t MEMO_ERR_ONE_MEMO = 59;

// Card kinds: 0 a chooser card, 1 the single card over the document, 2-5 catalogue slots 1-4,
// 6-9 the same slots selected.
constexpr int MEMO_CARD_CHOOSER = 0;
constexpr int MEMO_CARD_SINGLE = 1;

// The colours of choices 1-4.
constexpr uint8_t MEMO_COLOURS[4] = {5, 2, 3, 6};

// Command 33 on the current line: 59 (error box shown) when it has a memo, 0 for an empty text
// (nothing happens) or after the new memo was edited and stored, 1 when the colour chooser was
// left.
int memo_insert(LineMemo* memo, const uint8_t* text, LineHeader* header);
// The colour chooser: 1-4, 0 when left.
int memo_colour_choose();
// Command 37: shows and edits the current line's memo on the single card; nothing without one.
void memo_view(LineMemo* memo, LineHeader* header);
// Command 34 on a line with a memo: asks "Delete Memo?" and removes it on Yes. 1 removed.
int memo_delete(LineMemo* memo, LineHeader* header, MathEditRecord* work);
// Command 35 from the editor: runs the catalogue. true when the user jumped to a memo's line
// (work and memo then hold that line); false otherwise (error box 57 when there is no memo).
[[nodiscard]] bool memo_catalog_open(MathEditRecord* work, LineMemo* memo);
// The catalogue screen: 0 after JUMP (the memo's line is current and placed in view), 1 after
// leaving (or with no memo: error box 57).
int memo_catalog(int from_file_list);
// Number of memos of lines 1 .. n-1 of the open document.
int32_t memo_count();
// Draws the field of a memo text from the first shown position within width pixels, with the
// cursor when flags has 8; answers the first shown position, advanced so the cursor is seen.
int32_t memo_field_draw(const uint8_t* text, int32_t first, int32_t cursor, int32_t x, int32_t y,
                        int32_t width, int flags);
// Draws the card of a kind at its place: the single card at y 66, catalogue slots 1-4 (kinds 2-5,
// selected 6-9) at y 25, 62, 99 and 136; each 26 pixels high.
void memo_card_redraw(int kind, const LineMemo* memo, int draw_text);
// Draws the catalogue screen: the title band with the document's title (cut to 8 bytes), the
// cards of the filled slots (slot lines, 0 an empty slot; the selected slot 1-4 inverted), and
// the scroll bar while there are more than 4 memos (position: the memos above slot 1, from the
// selected memo number and slot), else a white column.
void memo_catalog_draw(int32_t count, int32_t selected, const int32_t* slots, int32_t slot);
// AC, LEFT, RIGHT and DEL on a memo field through the line-editing service (at most 256 bytes),
// keeping the cursor off the field's left edge while text is hidden there, then the field drawn
// again at (x, y). first: the field's first shown position, in and out.
void memo_field_key(KeyCode key, int32_t* first, uint8_t* text, int32_t* cursor, int32_t x,
                    int32_t y);
// Edits the memo of line n in the field of a card: kind 1 the single card over the document,
// kinds 2-5 catalogue slots 1-4 (slots: the catalogue's four slot lines, null for kind 1).
// EXIT, EXE and QUIT store it: work and header receive the line's text and header, and the line
// is rewritten with the memo (error box 4 when memory is short, the line left as it was).
void memo_inline_edit(MathEditRecord* work, LineMemo* memo, LineHeader* header,
                      const int32_t* slots, int32_t n, int kind);
// Draws a memo card between x left..right and rows top..bottom (see the kinds above).
void memo_card_draw(int32_t right, int32_t left, int32_t top, int32_t bottom, const LineMemo* memo,
                    int kind, int draw_text);
