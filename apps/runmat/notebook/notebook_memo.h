// Line memos of a notebook document: a note of at most 255 bytes in one of four colours carried
// by a calculation or text line. Here: the colour chooser, the memo card with its one-line field
// editor, INSERT, VIEW and DELETE of the current line's memo, and the memo catalogue (all memos
// of the document, with jump, edit, detail, delete and delete-all). Not here: the memo bytes of
// a line record (linedoc_item.h), the full-screen editor (memo_detail.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/runmat/linedoc/linedoc_item.h"

// Command codes of the memo menus.
constexpr int32_t MEMO_CMD_INSERT = 33;
constexpr int32_t MEMO_CMD_DELETE = 34;
constexpr int32_t MEMO_CMD_CATALOG = 35;
constexpr int32_t MEMO_CMD_VIEW = 37;
constexpr int32_t MEMO_CMD_DETAIL = 38;
constexpr int32_t MEMO_CMD_JUMP = 39;
constexpr int32_t MEMO_CMD_EDIT = 40;
constexpr int32_t MEMO_CMD_DELETE_ALL = 41;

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
// Draws a memo card between x left..right and rows top..bottom (see the kinds above).
void memo_card_draw(int32_t right, int32_t left, int32_t top, int32_t bottom, const LineMemo* memo,
                    int kind, int draw_text);
