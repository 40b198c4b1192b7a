// Text-line operations on the Notes document: paste cut into lines of at most 255 bytes, split
// and join with memos, row deletion, selections cut across lines, and the colour undo buffers
// with their byte images in "@APLWORK".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/colour_undo.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/linedoc_result_cmds.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textkeys.h"
#include "engines/linedoc/linedoc_view.h"
#include "eval/clip_text.h"
#include "storage/clip.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/strip_room.h"
#include "sysui/key_wait.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/memory_fill.h"
#include "value/value.h"

namespace {

MathEditRecord record_of(const std::string& text) {
    MathEditRecord r{};
    std::memcpy(r.text, text.c_str(), text.size() + 1);
    std::memset(r.colour, 'p', sizeof r.colour);
    return r;
}

std::string text(int32_t n) {
    const uint8_t* t = linedoc_line_text(n);
    return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : "<none>";
}

std::vector<uint8_t> item_bytes(const char* folder, const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(folder, name, &size, nullptr, nullptr, &data) != 0) return {};
    const uint8_t* p = mcs_at(data);
    return std::vector<uint8_t>(p, p + size);
}

// A Notes document holding the given text lines; the first one is current.
class TextOps : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }

    void document(const std::vector<std::string>& lines, int memo_line = -1) {
        ASSERT_EQ(linedoc_open("TEXT1"), LINEDOC_OPEN_CREATED);
        linedoc_line_delete(0);
        for (size_t i = 0; i < lines.size(); ++i) {
            LineHeader h{line_type_word(LINE_TEXT), 18, 24};
            LineMemo m{};
            m.colour = LINEDOC_NO_MEMO;
            if (static_cast<int>(i) == memo_line) {
                h.type |= LINE_MEMO_FLAG;
                std::strcpy(reinterpret_cast<char*>(m.text), "NOTE");
                m.colour = 5;
            }
            MathEditRecord r = record_of(lines[i]);
            linedoc_measure_line(r.text, &h);
            ASSERT_EQ(linedoc_line_insert(&h, &m, &r, nullptr, static_cast<int32_t>(i), 0), 1);
        }
        linedoc_state.current_line = 0;
        linedoc_state.current_y = 0;
        load(0);
    }
    void load(int32_t n) {
        memo = LineMemo{};
        memo.colour = LINEDOC_NO_MEMO;
        linedoc_load_line(n, &work, &header, &memo,
                          LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
    }
    LinedocTextEdit edit() {
        return LinedocTextEdit{0,     &colour, &work,        &cursor,   &key, &colour_mode,
                               &memo, &header, &memo_backup, &memo_undo};
    }
    bool has_memo(int32_t n) {
        LineHeader h{};
        return linedoc_line_read(0, &h, n) != 0 && (h.type & LINE_MEMO_FLAG) != 0;
    }

    MathEditRecord work{};
    LineHeader header{};
    LineMemo memo{};
    LineMemo memo_backup{};
    int32_t memo_undo = 0;
    uint16_t cursor = 0;
    int32_t key = 0;
    int colour_mode = 0;
    uint8_t colour = 255;
};

TEST_F(TextOps, PastingThreeHundredLettersGivesLinesOf255And45) {
    document({""});
    const std::string letters(300, 'A');
    ASSERT_EQ(
        item_clip_store(reinterpret_cast<const uint8_t*>(letters.c_str()), 301, CLIP_FORM_LINEAR),
        0);
    ASSERT_EQ(linedoc_text_paste(edit(), LINEDOC_TEXT_MAX), 0);
    ASSERT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text(0), std::string(255, 'A'));
    EXPECT_EQ(text(1), std::string(45, 'A'));
    EXPECT_EQ(linedoc_state.current_line, 1);
    EXPECT_EQ(cursor, 45);
}

TEST_F(TextOps, PasteCutsLinesAtCarriageReturnsAndAfterTheLastSentenceEnd) {
    struct Case {
        const char* name;
        std::string line;
        uint16_t at;
        std::string clip;
        std::vector<std::string> lines;
    };
    const std::string tail(252, 'C');
    const std::vector<Case> cases = {
        {"two returns in the middle", "HEADTAIL", 4, "X\rY\rZ", {"HEADX", "Y", "ZTAIL"}},
        {"a line feed after the return is skipped", "", 0, "P\r\nQ", {"P", "Q"}},
        {"cut after the full stop, not at later blanks",
         "",
         0,
         "AB. CD E" + tail.substr(4),
         {"AB. ", "CD E" + tail.substr(4)}},
        {"cut after the last break character", "", 0, "AB,CD" + tail, {"AB,", "CD" + tail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        document({c.line});
        cursor = c.at;
        ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>(c.clip.c_str()),
                                  static_cast<uint32_t>(c.clip.size()) + 1, CLIP_FORM_LINEAR),
                  0);
        ASSERT_EQ(linedoc_text_paste(edit(), LINEDOC_TEXT_MAX), 0);
        ASSERT_EQ(linedoc_state.line_count, static_cast<int32_t>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(text(static_cast<int32_t>(i)), c.lines[i]);
    }
}

TEST_F(TextOps, PasteWithoutClipboardChangesNothing) {
    document({"KEEP"});
    EXPECT_EQ(linedoc_text_paste(edit(), LINEDOC_TEXT_MAX), -2);
    EXPECT_EQ(text(0), "KEEP");
}

TEST_F(TextOps, SplitAtTheStartMovesTextAndMemoDown) {
    document({"ABC"}, 0);
    cursor = 0;
    ASSERT_EQ(linedoc_line_split(&cursor, &work, LINEDOC_MEMO_FROM_ABOVE, KEY_CTRL_EXE), 1);
    ASSERT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "ABC");
    EXPECT_FALSE(has_memo(0));
    EXPECT_TRUE(has_memo(1));
    EXPECT_EQ(linedoc_state.current_line, 1);
}

TEST_F(TextOps, SplitInTheMiddleKeepsTheMemoAboveAndJoinPutsItBack) {
    document({"HELLO WORLD"}, 0);
    cursor = 5;
    ASSERT_EQ(linedoc_line_split(&cursor, &work, LINEDOC_MEMO_FROM_ABOVE, KEY_CTRL_EXE), 1);
    EXPECT_EQ(text(0), "HELLO");
    EXPECT_EQ(text(1), " WORLD");
    EXPECT_TRUE(has_memo(0));
    EXPECT_FALSE(has_memo(1));
    int side = -1;
    load(1);
    cursor = 0;
    ASSERT_EQ(linedoc_line_join(&work, &cursor, &memo, &side), 1);
    ASSERT_EQ(linedoc_state.line_count, 1);
    EXPECT_EQ(text(0), "HELLO WORLD");
    EXPECT_TRUE(has_memo(0));
    EXPECT_EQ(side, LINEDOC_MEMO_FROM_ABOVE);
    EXPECT_EQ(cursor, 5) << "the cursor stands at the seam";
    LineMemo kept{};
    linedoc_load_memo(0, &kept);
    EXPECT_STREQ(reinterpret_cast<const char*>(kept.text), "NOTE");
}

TEST_F(TextOps, JoinThatWouldPass255BytesDoesNothing) {
    document({std::string(200, 'A'), std::string(60, 'B')});
    linedoc_state.current_line = 1;
    load(1);
    cursor = 0;
    int side = -1;
    EXPECT_EQ(linedoc_line_join(&work, &cursor, &memo, &side), 1);
    EXPECT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text(1), std::string(60, 'B'));
    cursor = 3;
    EXPECT_EQ(linedoc_line_join(&work, &cursor, &memo, &side), 0) << "not at the line start";
}

TEST_F(TextOps, DeletingTheOnlyRowOfAMemoLineKeepsTheMemoForUndo) {
    document({"SHORT"}, 0);
    linedoc_text_row_delete(&work, &cursor, 0, &header, &memo, &memo_backup, &memo_undo);
    EXPECT_EQ(text(0), "");
    EXPECT_FALSE(has_memo(0));
    EXPECT_EQ(memo_undo, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(memo_backup.text), "NOTE");
}

TEST_F(TextOps, DeletingAMiddleRowPullsTheNextRowUp) {
    // Rows: "AAAA...A " (21 with the blank swallowed), "BBBB", by the wrap rule.
    document({std::string(10, 'A') + " " + std::string(15, 'B') + " CC"});
    ASSERT_EQ(linedoc_line_height(0), 48);
    cursor = 0;
    linedoc_text_row_delete(&work, &cursor, 0, &header, &memo, &memo_backup, &memo_undo);
    EXPECT_EQ(text(0), std::string(15, 'B') + " CC");
    EXPECT_EQ(cursor, 0);
}

TEST_F(TextOps, CutAcrossTwoLinesLeavesTheHeadJoinedWithTheRest) {
    document({"HELLO WORLD", "FOO BAR"});
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 5;
    linedoc_state.current_line = 1;
    linedoc_state.current_y = 24;
    load(1);
    cursor = 3;
    key = KEY_CTRL_CUT;
    EXPECT_EQ(linedoc_text_key(edit()), 0);
    ASSERT_EQ(linedoc_state.line_count, 1);
    EXPECT_EQ(text(0), "HELLO BAR");
    EXPECT_EQ(linedoc_state.current_line, 0);
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_clip_text())), " WORLD\rFOO");
}

TEST_F(TextOps, CursorRowsMoveBetweenTextLines) {
    document({"ABCDEFG", "XYZ"});
    struct Case {
        const char* name;
        int32_t line;
        uint16_t at;
        int32_t key;
        int result;
        uint16_t cursor;
    };
    const Case cases[] = {
        {"left at the start", 0, 0, KEY_CTRL_LEFT, LINEDOC_TEXT_AT_START, 0},
        {"right at the end", 0, 7, KEY_CTRL_RIGHT, LINEDOC_TEXT_AT_END, 7},
        {"right inside", 0, 2, KEY_CTRL_RIGHT, LINEDOC_TEXT_DONE, 3},
        {"down into the text line below keeps the column", 0, 5, KEY_CTRL_DOWN,
         LINEDOC_TEXT_DOWN_OUT, 3},
        {"up from the first line of the document", 0, 2, KEY_CTRL_UP, LINEDOC_TEXT_UP_OUT, 2},
        {"up into the line above", 1, 2, KEY_CTRL_UP, LINEDOC_TEXT_UP_OUT, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linedoc_state.current_line = c.line;
        load(c.line);
        cursor = c.at;
        key = c.key;
        EXPECT_EQ(linedoc_text_key(edit()), c.result);
        EXPECT_EQ(cursor, c.cursor);
    }
}

// SET with the anchor armed but no selection begun only ends the colour command: nothing is
// coloured and the line stays without colours.
TEST_F(TextOps, SetWithoutASelectionOnlyCancelsTheColourCommand) {
    document({"ABC"});
    cursor = 1;
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = -1 - cursor;
    colour_mode = 2;
    colour = COLOR_RED;
    key = 31;  // SET
    EXPECT_EQ(linedoc_text_key(edit()), LINEDOC_TEXT_DONE);
    EXPECT_EQ(colour_mode, 0);
    EXPECT_EQ(colour, 255);
    MathEditRecord stored{};
    EXPECT_EQ(linedoc_load_text_colour(&stored, 0), 0) << "no colour part";
}

TEST_F(TextOps, ThreeCharacterCaptureIsAnEightByteItem) {
    document({"ABCDEF"});
    work.colour[1] = 0x71;
    work.colour[2] = 0x72;
    work.colour[3] = 0x74;
    work.colour_on = 1;
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 1;
    ASSERT_EQ(colour_undo_capture(4, COLOUR_UNDO_BUF1, &work), 0);
    const std::vector<uint8_t> expected = {0x71, 0x72, 0x74, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(item_bytes("@APLWORK", "COL_BUF1"), expected);
}

TEST_F(TextOps, CaptureOverThreeLinesSeparatesThemWithReturns) {
    document({"AB", "CD", "EF"});
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 1;
    linedoc_state.current_line = 2;
    load(2);
    ASSERT_EQ(colour_undo_capture(1, COLOUR_UNDO_BUF2, &work), 0);
    const std::vector<uint8_t> expected = {'p', 13, 'p', 'p', 13, 'p', 0xFF, 0};
    EXPECT_EQ(item_bytes("@APLWORK", "COL_BUF2"), expected);
}

// Over several lines a stretch that runs to the end of its last line takes one byte more than
// its string: here an item of 8 bytes where the string with its end needs 4.
TEST_F(TextOps, CaptureToTheEndOfItsLastLineHasOneByteMore) {
    document({"A", ""});
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 0;
    linedoc_state.current_line = 1;
    load(1);
    ASSERT_EQ(colour_undo_capture(0, COLOUR_UNDO_BUF2, &work), 0);
    const std::vector<uint8_t> expected = {'p', 13, 0xFF, 0, 0, 0, 0, 0};
    EXPECT_EQ(item_bytes("@APLWORK", "COL_BUF2"), expected);
}

// Capturing into "COL_BUF1" asks for room for both buffers and the coloured text, 40 bytes
// beside: within one line twice its colour bytes rounded as an item is, with the line's colour
// part when it has none; over several lines twice the buffer's length rounded up to 4 bytes.
// Four bytes less and the Memory ERROR box is shown instead.
TEST_F(TextOps, CaptureAsksForRoomForBothBuffers) {
    HeadlessHost host;
    host.attach();
    host.set_key_sink(key_queue_host_put);
    struct Case {
        std::vector<std::string> lines;
        int32_t anchor, line, cursor;
        uint32_t need;
    };
    const Case cases[] = {
        // 3 colour bytes: 2 x 4, the colour part of 6 bytes: 8.
        {{"ABCDEF"}, 1, 0, 4, 2 * 4 + 8 + 40},
        // 4 + 2 colour bytes and a byte a line: 8.
        {{"ABCD", "EFG"}, 0, 1, 2, 2 * 8 + 40},
    };
    for (const Case& c : cases) {
        for (const uint32_t left : {c.need, c.need - 4}) {
            (void)mcs_delete_in_folder("@APLWORK", "FILLER");
            colour_undo_delete_buffers();
            (void)mcs_delete_in_folder(linedoc_state.folder, "TEXT1");
            document(c.lines);
            linedoc_state.anchor_line = 0;
            linedoc_state.anchor_offset = c.anchor;
            linedoc_state.current_line = c.line;
            load(c.line);
            leave_main_memory_free(left);
            const bool enough = left >= c.need;
            host.script_keys(key_script({KEY_CTRL_EXIT}));  // for a Memory ERROR box
            EXPECT_EQ(colour_undo_capture(c.cursor, COLOUR_UNDO_BUF1, &work), enough ? 0 : -2)
                << c.lines.size() << " lines, " << left << " bytes free";
            key_queue_clear();
        }
    }
    host.detach();
}

// Capturing over several lines and laying a buffer back show the busy indicator (unless it is
// shown already); a capture inside one line does not.
TEST_F(TextOps, LongColourWorkShowsTheBusyIndicator) {
    static int drawn = 0;
    busy_set_draw_hook([](int frame) {
        ++drawn;
        busy_state.shown_frame = frame;
        return 0;
    });
    document({"AB", "CD", "EF"});
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 1;
    struct Case {
        int32_t line;
        int32_t cursor;
        int draws;
    };
    for (const Case c : {Case{0, 2, 0}, Case{2, 1, 1}}) {
        busy_state.shown_frame = 0;
        drawn = 0;
        linedoc_state.current_line = c.line;
        load(c.line);
        ASSERT_EQ(colour_undo_capture(c.cursor, COLOUR_UNDO_BUF1, &work), 0);
        EXPECT_EQ(drawn, c.draws) << "stretch ending on line " << c.line;
    }
    busy_state.shown_frame = 0;
    drawn = 0;
    EXPECT_EQ(colour_undo_apply(&work, 1, LINEDOC_TEXT_MAX), 0);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(colour_undo_apply(&work, 1, LINEDOC_TEXT_MAX), 0);
    EXPECT_EQ(drawn, 1) << "already shown";
    busy_set_draw_hook(nullptr);
    busy_state.shown_frame = 0;
}

TEST_F(TextOps, ColouringIsUndoneAndRedone) {
    document({"ABCDEF"});
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 1;
    cursor = 3;
    colour = 4;  // red characters
    colour_mode = 2;
    key = 31;
    ASSERT_EQ(linedoc_text_key(edit()), 0);
    MathEditRecord stored{};
    ASSERT_EQ(linedoc_load_text_colour(&stored, 0), 1);
    EXPECT_EQ(stored.colour[0], 'p');
    EXPECT_EQ(stored.colour[1], 0x74);
    EXPECT_EQ(stored.colour[2], 0x74);
    EXPECT_EQ(stored.colour[3], 'p');
    key = KEY_CTRL_UNDO;
    ASSERT_EQ(linedoc_text_key(edit()), LINEDOC_TEXT_DONE);
    EXPECT_EQ(linedoc_load_text_colour(&stored, 0), 0) << "back to no colours at all";
    key = KEY_CTRL_UNDO;
    ASSERT_EQ(linedoc_text_key(edit()), LINEDOC_TEXT_DONE);
    ASSERT_EQ(linedoc_load_text_colour(&stored, 0), 1);
    EXPECT_EQ(stored.colour[1], 0x74) << "the second UNDO colours again";
}

// UNDO whose line cannot be rewritten (the colour part would not fit into main memory) shows
// the Memory ERROR box, keeps the line's text and puts the cursor at the line start.
TEST_F(TextOps, ColourUndoWithoutRoomPutsTheCursorAtTheLineStart) {
    // A host for this test alone, on the text fixture whose other tests need none; the screen
    // tests' fixture would attach one to all of them.
    HeadlessHost host;
    host.attach();
    host.set_key_sink(key_queue_host_put);
    const std::string line(200, 'A');
    document({line});
    cursor = 2;
    key = KEY_CTRL_RIGHT;  // takes the undo snapshot with the cursor at 2
    (void)linedoc_text_key(edit());
    const uint8_t colours[] = {0x74, 0x74, 0xFF, 0};
    ASSERT_EQ(colour_undo_prepare(colours, 3, COLOUR_UNDO_BUF1), 0);
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 0;
    for (int n = 0; mcs_free_room() > 120; ++n) {
        const std::string name = "FILL" + std::to_string(n);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 16;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
    }
    ASSERT_GT(mcs_free_room(), 40u) << "room for the buffer check, not for the colour part";
    ASSERT_LT(mcs_free_room(), 200u);
    host.script_keys(key_script({KEY_CTRL_EXIT}));  // the Memory ERROR box
    cursor = 3;
    key = KEY_CTRL_UNDO;
    EXPECT_EQ(linedoc_text_key(edit()), LINEDOC_TEXT_DONE);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(text(0), line);
    MathEditRecord stored{};
    EXPECT_EQ(linedoc_load_text_colour(&stored, 0), 0) << "no colour part was written";
    host.detach();
}

// Laying colours back over several lines rewrites each of them but leaves the view where it was:
// the current line and its place on the screen.
TEST_F(TextOps, ColourUndoOverSeveralLinesKeepsTheView) {
    document({"AB", "CD", "EF", "GH"});
    linedoc_state.current_line = 2;
    linedoc_state.current_y = 48;
    load(2);
    linedoc_state.anchor_line = 0;
    linedoc_state.anchor_offset = 1;
    const uint8_t colours[] = {0x74, 13, 0x72, 0x72, 13, 0x71, 0xFF, 0};
    ASSERT_EQ(colour_undo_prepare(colours, 7, COLOUR_UNDO_BUF1), 0);
    ASSERT_EQ(colour_undo_apply(&work, 1, LINEDOC_TEXT_MAX), 0);
    EXPECT_EQ(linedoc_state.current_line, 2);
    EXPECT_EQ(linedoc_state.current_y, 48);
    MathEditRecord stored{};
    ASSERT_EQ(linedoc_load_text_colour(&stored, 1), 1);
    EXPECT_EQ(stored.colour[0], 0x72);
    EXPECT_EQ(stored.colour[1], 0x72);
    EXPECT_EQ(work.colour[0], 0x71) << "the current line is loaded anew";
    EXPECT_EQ(work.colour[1], 'p');
}

TEST_F(TextOps, ColourUndoBufferEdges) {
    document({"ABC"});
    // Nothing to apply without a first buffer, or with one holding only the end mark.
    EXPECT_EQ(colour_undo_apply(&work, 0, LINEDOC_TEXT_MAX), 1);
    const uint8_t only_end[] = {0xFF, 0};
    ASSERT_EQ(colour_undo_prepare(only_end, 1, COLOUR_UNDO_BUF1), 0);
    EXPECT_EQ(colour_undo_apply(&work, 0, LINEDOC_TEXT_MAX), 1);
    // An exchange without the second buffer leaves nothing to redo instead of failing.
    EXPECT_EQ(colour_undo_swap(), 1);
    EXPECT_TRUE(item_bytes("@APLWORK", "COL_BUF1").empty());
    // A buffer made without a source is zeros, not bytes from elsewhere in main memory.
    ASSERT_EQ(colour_undo_prepare(nullptr, 9, COLOUR_UNDO_BUF2), 0);
    EXPECT_EQ(item_bytes("@APLWORK", "COL_BUF2"), std::vector<uint8_t>(12, 0));
    // Store and append fill a sized buffer; an append that would not fit writes nothing.
    const uint8_t first[] = {'a', 'b', 'c', 0};
    const uint8_t second[] = {'d', 'e', 0};
    ASSERT_EQ(colour_undo_store(first, COLOUR_UNDO_BUF2), 0);
    colour_undo_append(second, COLOUR_UNDO_BUF2);
    colour_undo_append(second, COLOUR_UNDO_BUF2);
    const std::vector<uint8_t> expected = {'a', 'b', 'c', 13, 'd', 'e', 13, 'd', 'e', 0, 0, 0};
    EXPECT_EQ(item_bytes("@APLWORK", "COL_BUF2"), expected);
    colour_undo_append(second, COLOUR_UNDO_BUF2);
    EXPECT_EQ(item_bytes("@APLWORK", "COL_BUF2"), expected);
}

// While a strip runs, a buffer that would reach the room recorded when hosting began is
// refused with 48; replacing a buffer counts only what it adds.
TEST_F(TextOps, ColourUndoBuffersKeepToTheHostedStripsRoom) {
    document({"ABC"});
    const StripRoom saved = strip_room;
    strip_room.hosted = 1;
    const uint32_t rev2 = mcs_folder_extent(mcs_kind_folder(MCS_KIND_REV2));
    // 16 bytes of buffer and its 20-byte entry just fit below the room.
    strip_room.room = rev2 + 16 + 20 + 1;
    EXPECT_EQ(colour_undo_prepare(nullptr, 15, COLOUR_UNDO_BUF2), 0);
    strip_room.room = rev2 + 16 + 20;
    EXPECT_EQ(colour_undo_prepare(nullptr, 19, COLOUR_UNDO_TEMP), 48);
    EXPECT_TRUE(item_bytes("@APLWORK", "COL_TEMP").empty()) << "nothing made";
    // The same size again in place of the present buffer adds nothing.
    EXPECT_EQ(colour_undo_prepare(nullptr, 15, COLOUR_UNDO_BUF2), 0);
    strip_room = saved;
    EXPECT_EQ(colour_undo_prepare(nullptr, 200, COLOUR_UNDO_TEMP), 0) << "no hosting, no limit";
}

// Page moves over text lines: the line just above the area comes to its bottom (page up), the
// line at its bottom edge to its top (page down); a wrapped line is entered at the row shown.
TEST_F(TextOps, PageMovesEnterTextLinesByRows) {
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) lines.push_back("L" + std::to_string(i));
    lines[5] = std::string(60, 'A');  // three rows: 21, 21 and 18 letters
    document(lines);
    ASSERT_EQ(linedoc_line_height(5), 72);
    struct Case {
        int32_t current, y, key;
        int32_t new_current, new_y, wanted;
    };
    const Case cases[] = {
        // From the bottom line: lines 10..6 and the long line's first rows lie above; its
        // second row comes to the bottom (row y 144), the line's top at 120.
        {11, 144, KEY_CTRL_SHIFT_UP, 5, 120, 21},
        // From line 0 at the top: the long line (top 120) reaches past the bottom edge; it comes
        // up by one area height, its third row at the top.
        {0, 0, KEY_CTRL_SHIFT_DOWN, 5, -48, 42},
        {0, 24, KEY_CTRL_SHIFT_DOWN, 5, -24, 21},
        // From line 4 at the top: line 9 starts at the bottom edge and comes to the top.
        {4, 0, KEY_CTRL_SHIFT_DOWN, 9, 0, 0},
        // Nothing above the first line, nothing below the last.
        {0, 0, KEY_CTRL_SHIFT_UP, 0, 0, 0},
        {11, 144, KEY_CTRL_SHIFT_DOWN, 11, 144, 0},
    };
    for (const Case& c : cases) {
        linedoc_state.current_line = c.current;
        linedoc_state.current_y = c.y;
        int32_t wanted = 0;
        linedoc_cursor_move(c.key, &wanted);
        EXPECT_EQ(linedoc_state.current_line, c.new_current) << c.current << " " << c.key;
        EXPECT_EQ(linedoc_state.current_y, c.new_y) << c.current << " " << c.key;
        EXPECT_EQ(wanted, c.wanted) << c.current << " " << c.key;
    }
}

// A<>a: upper and lower case swap, with and without the lock; other states stay. The cursor is
// left hidden for the editor to show in the new shape.
TEST_F(TextOps, AlphaCaseToggleSwapsTheCases) {
    struct Case {
        int state, toggled;
    };
    const Case cases[] = {
        {KEY_STATE_ALPHA, KEY_STATE_ALPHA_LOWER},
        {KEY_STATE_ALPHA_LOWER, KEY_STATE_ALPHA},
        {KEY_STATE_ALPHA_LOCK, KEY_STATE_ALPHA_LOWER_LOCK},
        {KEY_STATE_ALPHA_LOWER_LOCK, KEY_STATE_ALPHA_LOCK},
        {KEY_STATE_NONE, KEY_STATE_NONE},
        {KEY_STATE_SHIFT, KEY_STATE_SHIFT},
    };
    for (const Case& c : cases) {
        system_state.shift_state = static_cast<uint8_t>(c.state);
        lcd_cursor.visible.store(1);
        linedoc_alpha_case_toggle(c.state);
        EXPECT_EQ(system_state.shift_state, c.toggled) << c.state;
        EXPECT_EQ(lcd_cursor.visible.load(), 0) << c.state;
    }
}

// The selection bounds of each line in CLIP mode, by hand from the two ends: the start is the
// cursor cell of the first end, the end the cell before the cursor cell of the second end (on
// the row of that cell: column -1 when it starts its row). Line 1 wraps after 21 letters at a
// swallowed space (offset 21); offset 22 is the start of its second row.
TEST_F(TextOps, SelectionBoundsEndBeforeTheCursorCellOfTheirEnd) {
    const std::string wrapped = std::string(21, 'A') + " BC";
    document({"ABC", wrapped, "DEF"});
    system_state.shift_state = KEY_STATE_CLIP;
    struct Case {
        const char* name;
        int32_t anchor_line, anchor, current, at;
        int32_t drawn;  // the line asked about
        int kind;
        LinedocSelBounds bounds;  // start column, end column, start row, end row
        int rows[2];              // the kinds of its rows 0 and 1
    };
    const Case cases[] = {
        {"inside one row", 0, 0, 0, 2, 0, LINEDOC_SEL_INSIDE, {0, 1, 0, 0}, {5, 0}},
        {"inside, ending behind the swallowed space",
         1,
         20,
         1,
         22,
         1,
         LINEDOC_SEL_INSIDE,
         {20, -1, 0, 1},
         {6, 4}},
        {"inside, backwards into the second row",
         1,
         24,
         1,
         22,
         1,
         LINEDOC_SEL_INSIDE,
         {0, 1, 1, 1},
         {0, 5}},
        {"anchor line below, ending at its start",
         2,
         0,
         0,
         0,
         2,
         LINEDOC_SEL_FROM_START,
         {0, -1, 0, 0},
         {4, 0}},
        {"current line below, cursor at its start",
         0,
         1,
         2,
         0,
         2,
         LINEDOC_SEL_FROM_START,
         {0, -1, 0, 0},
         {4, 0}},
        {"current line below, cursor in its second row",
         0,
         1,
         1,
         23,
         1,
         LINEDOC_SEL_FROM_START,
         {0, 0, 0, 1},
         {7, 4}},
        {"anchor line above, from its second row",
         1,
         22,
         2,
         1,
         1,
         LINEDOC_SEL_TO_END,
         {0, 0, 1, 0},
         {0, 6}},
        {"a line between", 0, 1, 2, 1, 1, LINEDOC_SEL_WHOLE, {0, 0, 0, 0}, {7, 7}},
        {"a line outside", 1, 3, 2, 1, 0, LINEDOC_SEL_NONE, {0, 0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linedoc_state.anchor_line = c.anchor_line;
        linedoc_state.anchor_offset = c.anchor;
        linedoc_state.current_line = c.current;
        const uint8_t* drawn = linedoc_line_text(c.drawn);
        ASSERT_NE(drawn, nullptr);
        LinedocSelBounds b{};
        const int kind = linedoc_text_selection_kind(&b, drawn, c.drawn, c.at);
        EXPECT_EQ(kind, c.kind);
        if (kind == LINEDOC_SEL_INSIDE || kind == LINEDOC_SEL_TO_END ||
            kind == LINEDOC_SEL_FROM_START) {
            EXPECT_EQ(b.start_column, c.bounds.start_column);
            EXPECT_EQ(b.end_column, c.bounds.end_column);
            EXPECT_EQ(b.start_row, c.bounds.start_row);
            EXPECT_EQ(b.end_row, c.bounds.end_row);
        }
        for (int32_t row = 0; row < 2; ++row) {
            EXPECT_EQ(linedoc_text_row_selection(kind, &b, row), c.rows[row]) << "row " << row;
        }
    }
    system_state.shift_state = KEY_STATE_NONE;
}

// CLIP's copy of a whole line: a text, math text or calculation line gives its text alone to the
// clipboard in the natural form (the clipboard keeps no colours, so a coloured line gives the
// same text as a plain one); an empty line and other lines copy nothing.
TEST_F(TextOps, LineCopyGivesTheTextAloneInTheNaturalForm) {
    document({"ABC"});
    struct Case {
        const char* name;
        LineType type;
        std::string text;
        bool coloured;
        int result;
    };
    const Case cases[] = {
        {"coloured text line", LINE_TEXT, "ABC", true, 1},
        {"plain text line", LINE_TEXT, "DEF", false, 1},
        {"coloured calculation line", LINE_CALC,
         "1\x89"
         "2",
         true, 1},
        {"math text line", LINE_TEXT_MATH, "XY", false, 1},
        {"empty text line", LINE_TEXT, "", false, 0},
        {"empty calculation line", LINE_CALC, "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MathEditRecord r = record_of(c.text);
        if (c.coloured) {
            for (size_t i = 0; i < c.text.size(); ++i) r.colour[i] = static_cast<uint8_t>(0x54 + i);
            r.colour_on = 1;
        }
        LineHeader h{line_type_word(c.type), 18, 24};
        linedoc_measure_line(r.text, &h);
        ASSERT_EQ(linedoc_line_insert(&h, nullptr, &r, nullptr, 1, 0), 1);
        MathEditRecord stored{};
        if (!c.text.empty()) {
            EXPECT_EQ(linedoc_load_text_colour(&stored, 1), c.coloured ? 1 : 0) << "colour part";
        }
        const uint8_t before[] = "Q";
        ASSERT_EQ(item_clip_store(before, 1, CLIP_FORM_LINEAR), 0);
        linedoc_state.current_line = 1;
        EXPECT_EQ(linedoc_line_copy_clip(), c.result);
        uint8_t form = 0;
        uint32_t length = 0;
        const uint8_t* clip = item_clip_data(&form, &length);
        ASSERT_NE(clip, nullptr);
        const std::string expected = c.result == 1 ? c.text : "Q";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip), length), expected);
        EXPECT_EQ(form, c.result == 1 ? CLIP_FORM_NATURAL : CLIP_FORM_LINEAR);
        linedoc_line_delete(1);
    }
    // A result line copies nothing.
    ResultRecord result{};
    (void)value_from_small_int(7, result.value);
    result.display.width = 18;
    result.display.height = 24;
    LineHeader h{line_type_word(LINE_RESULT), 18, 24};
    ASSERT_EQ(linedoc_line_insert(&h, nullptr, nullptr, &result, 1, 0), 1);
    linedoc_state.current_line = 1;
    EXPECT_EQ(linedoc_line_copy_clip(), 0);
}

// The cursor of the edited text line, by the rules of its drawing. "ABC" has the marker colours
// green, cyan and white. In overwrite mode inside the text the cursor is the block (shape 64)
// on the marker colour of its character (white when it has none); otherwise, in CLIP mode, its
// colour is the marker colour of its character when it stands before the anchor (plain CLIP),
// the chosen colour (colour previews; the marker colour again going backwards while a marker
// colour is chosen), and black otherwise; insert mode is set then.
TEST_F(TextOps, EditedLineCursorTakesItsShapeAndColours) {
    document({"ABC"});
    MathEditRecord line = record_of("ABC");
    line.colour[0] = static_cast<uint8_t>(COLOR_GREEN << 4);
    line.colour[1] = static_cast<uint8_t>(COLOR_CYAN << 4);
    line.colour[2] = static_cast<uint8_t>(COLOR_WHITE << 4);
    line.colour_on = 1;
    struct Case {
        const char* name;
        uint8_t insert_mode;
        uint8_t shift_state;
        int32_t anchor, cursor;
        int colour_mode;
        uint8_t chosen;
        uint16_t shape;  // 64 the block, 0: any other
        uint8_t colour, back, insert_after;
    };
    const Case cases[] = {
        {"overwrite on B", 1, KEY_STATE_NONE, -1, 1, 0, 255, 64, COLOR_BLACK, COLOR_CYAN, 1},
        {"overwrite on C", 1, KEY_STATE_NONE, -1, 2, 0, 255, 64, COLOR_BLACK, COLOR_WHITE, 1},
        {"overwrite at the end", 1, KEY_STATE_NONE, -1, 3, 0, 255, 0, COLOR_BLACK, COLOR_WHITE, 2},
        {"CLIP backwards", 2, KEY_STATE_CLIP, 3, 1, 0, 255, 0, COLOR_CYAN, COLOR_WHITE, 2},
        {"CLIP forwards", 2, KEY_STATE_CLIP, 0, 2, 0, 255, 0, COLOR_BLACK, COLOR_WHITE, 2},
        {"marker preview", 2, KEY_STATE_CLIP, 0, 2, 1, COLOR_RED, 0, COLOR_RED, COLOR_WHITE, 2},
        {"marker preview backwards", 2, KEY_STATE_CLIP, 3, 0, 1, COLOR_RED, 0, COLOR_GREEN,
         COLOR_WHITE, 2},
        {"white marker chosen", 2, KEY_STATE_CLIP, 0, 2, 1, COLOR_WHITE, 0, COLOR_BLACK,
         COLOR_WHITE, 2},
        {"text colour preview backwards", 2, KEY_STATE_CLIP, 3, 0, 2, COLOR_MAGENTA, 0,
         COLOR_MAGENTA, COLOR_WHITE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_state.insert_mode = c.insert_mode;
        system_state.shift_state = c.shift_state;
        linedoc_state.current_line = 0;
        linedoc_state.anchor_line = 0;
        linedoc_state.anchor_offset = c.anchor;
        lcd_cursor.colour_code.store(COLOR_BLUE);
        lcd_cursor.back_colour_code.store(COLOR_BLUE);
        EXPECT_EQ(linedoc_text_line_draw(&line, 0, 24, c.cursor, 1, c.colour_mode, c.chosen), 24);
        if (c.shape == 64) {
            EXPECT_EQ(lcd_cursor.shape.load(), 64);
        } else {
            EXPECT_NE(lcd_cursor.shape.load(), 64);
        }
        EXPECT_EQ(lcd_cursor.colour_code.load(), c.colour);
        EXPECT_EQ(lcd_cursor.back_colour_code.load(), c.back);
        EXPECT_EQ(system_state.insert_mode, c.insert_after);
        EXPECT_EQ(lcd_cursor.column.load(), 18 * c.cursor) << "the cursor cell";
    }
    system_state.insert_mode = 2;
    system_state.shift_state = KEY_STATE_NONE;
}

}  // namespace
