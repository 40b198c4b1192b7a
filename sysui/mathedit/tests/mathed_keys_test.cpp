// The edit keys of the math input editor on natural texts: cursor stops, DEL and its template
// rules, undo, up and down through slots, the CLIP selection with copy, cut and paste through the
// clipboard item, and applying a colour.
#include "sysui/mathedit/mathed_keys.h"
#include "eval/clip_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "eval/mathed_insert.h"
#include "eval/natural_convert.h"
#include "storage/clip.h"
#include "storage/mcs_items.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/status_bar.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes FIVE_SIXTHS{0xBB, 0x1D, 0x1A, '5', 0x1B, 0x1A, '6', 0x1B, 0x1E};

class MathKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        mathed_state_reset();
        mcs_reset();
        record = MathEditRecord{};
        mathed_state_use(record);
        mathed_state.undo_text = undo_text;
        mathed_state.undo_colours = undo_colours;
        cursor = 0;
    }
    void set(const Bytes& bytes, uint16_t at) {
        std::memset(record.text, 0, sizeof record.text);
        if (!bytes.empty()) std::memcpy(record.text, bytes.data(), bytes.size());
        cursor = at;
    }
    int key(int k) {
        int code = k;
        return mathed_edit_key({&record, &cursor, &code, &chosen, &colour_mode});
    }
    void type(int k) {
        mathed_state_use(record);
        mathed_state.cursor = cursor;
        uint8_t work[256];
        uint8_t work_colours[256];
        mathed_insert_token({k, 1, work, work_colours});
        cursor = mathed_state.cursor;
    }
    Bytes text() const { return Bytes(record.text, record.text + mathed_text_length(record.text)); }

    MathEditRecord record{};
    uint8_t undo_text[256] = {};
    uint8_t undo_colours[256] = {};
    uint16_t cursor = 0;
    uint8_t chosen = 255;
    int colour_mode = 0;
};

TEST_F(MathKeys, CursorWrapsAtBothEnds) {
    set({'1', '2'}, 2);
    key(KEY_CTRL_RIGHT);
    EXPECT_EQ(cursor, 0);
    key(KEY_CTRL_LEFT);
    EXPECT_EQ(cursor, 2);
}

TEST_F(MathKeys, LeftWalksOutOfAnExponent) {
    set({'X', 0xA8, 0x1A, '2', 0x1B}, 5);
    const uint16_t stops[] = {4, 3, 1, 0};
    for (const uint16_t stop : stops) {
        EXPECT_EQ(key(KEY_CTRL_LEFT), MATHED_KEY_DONE);
        EXPECT_EQ(cursor, stop);
    }
    const uint16_t right_stops[] = {1, 3, 4, 5};
    for (const uint16_t stop : right_stops) {
        key(KEY_CTRL_RIGHT);
        EXPECT_EQ(cursor, stop);
    }
}

TEST_F(MathKeys, CursorStandsOnPlaceholdersNotAfterThem) {
    set({0xBB, 0x1D, 0x1A, 0xD8, 0x1B, 0x1A, 0xD8, 0x1B, 0x1E}, 0);
    key(KEY_CTRL_RIGHT);
    EXPECT_EQ(cursor, 3) << "on the numerator's placeholder";
    key(KEY_CTRL_RIGHT);
    EXPECT_EQ(cursor, 6) << "on the denominator's placeholder";
    key(KEY_CTRL_RIGHT);
    EXPECT_EQ(cursor, 9) << "after the fraction";
    key(KEY_CTRL_LEFT);
    EXPECT_EQ(cursor, 6);
}

TEST_F(MathKeys, DeleteFollowsTheTemplateRules) {
    // At the start of a non-empty numerator: only the cursor moves.
    set(FIVE_SIXTHS, 3);
    key(KEY_CTRL_DEL);
    EXPECT_EQ(text(), FIVE_SIXTHS);
    EXPECT_EQ(cursor, 0);
    // At the start of the denominator: the fraction dissolves into 5 6.
    set(FIVE_SIXTHS, 6);
    key(KEY_CTRL_DEL);
    EXPECT_EQ(text(), (Bytes{'5', '6'}));
    EXPECT_EQ(cursor, 1);
    // An empty fraction goes away whole.
    set({0xBB, 0x1D, 0x1A, 0xD8, 0x1B, 0x1A, 0xD8, 0x1B, 0x1E}, 3);
    key(KEY_CTRL_DEL);
    EXPECT_TRUE(text().empty());
    // A plain token before the cursor is removed; an emptied slot gets its placeholder back.
    set({0x86, 0x1D, 0x1A, '2', 0x1B, 0x1E}, 4);
    key(KEY_CTRL_DEL);
    EXPECT_EQ(text(), (Bytes{0x86, 0x1D, 0x1A, 0xD8, 0x1B, 0x1E}));
    EXPECT_EQ(cursor, 3);
    // At the end: the last token goes.
    set({'1', '2', 0x7F, 0x40}, 4);
    key(KEY_CTRL_DEL);
    EXPECT_EQ(text(), (Bytes{'1', '2'}));
}

TEST_F(MathKeys, DeleteAfterTheSquareKeyTakesTheWholePower) {
    type('X');
    type(0x8B);
    EXPECT_EQ(text(), (Bytes{'X', 0xA8, 0x1A, '2', 0x1B}));
    key(KEY_CTRL_DEL);
    EXPECT_EQ(text(), Bytes{'X'});
    EXPECT_EQ(cursor, 1);
}

TEST_F(MathKeys, UndoSwapsBackAndForth) {
    type('1');
    type('2');
    key(KEY_CTRL_AC);
    EXPECT_TRUE(text().empty());
    key(KEY_CTRL_UNDO);
    EXPECT_EQ(text(), (Bytes{'1', '2'}));
    key(KEY_CTRL_UNDO);
    EXPECT_TRUE(text().empty()) << "undoing twice restores the undone change";
}

TEST_F(MathKeys, UndoBringsBackADissolvedFraction) {
    type('5');
    type(0xBB);
    type('6');
    key(KEY_CTRL_LEFT);
    key(KEY_CTRL_DEL);
    EXPECT_EQ(text(), (Bytes{'5', '6'}));
    key(KEY_CTRL_UNDO);
    EXPECT_EQ(text(), FIVE_SIXTHS);
}

TEST_F(MathKeys, UpAndDownMoveBetweenSlots) {
    // X to the power of a fraction; the cursor on the denominator's '2'.
    const Bytes t{'X', 0xA8, 0x1A, 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, 0x1B};
    set(t, 9);
    EXPECT_EQ(key(KEY_CTRL_UP), MATHED_KEY_DONE);
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(key(KEY_CTRL_UP), MATHED_KEY_UP_UNUSED);
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(key(KEY_CTRL_DOWN), MATHED_KEY_DONE);
    EXPECT_EQ(cursor, 9);
    set({'1', '2'}, 1);
    EXPECT_EQ(key(KEY_CTRL_DOWN), MATHED_KEY_DOWN_UNUSED);
}

TEST_F(MathKeys, CopyCutAndPasteThroughTheClipboard) {
    set({'1', '2', 0x89, '3'}, 0);
    key(KEY_CTRL_CLIP);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_CLIP);
    key(KEY_CTRL_CLIP_RIGHT);
    key(KEY_CTRL_CLIP_RIGHT);
    EXPECT_EQ(key(KEY_CTRL_CUT), MATHED_KEY_DONE_EDIT);
    EXPECT_EQ(text(), (Bytes{0x89, '3'}));
    EXPECT_EQ(cursor, 0);
    ASSERT_NE(item_clip_text(), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(item_clip_text()), "12");
    status_set_shift_state(0);
    cursor = 2;
    EXPECT_EQ(key(KEY_CTRL_PASTE), MATHED_KEY_DONE_EDIT);
    EXPECT_EQ(text(), (Bytes{0x89, '3', '1', '2'}));
    EXPECT_EQ(cursor, 4);
}

TEST_F(MathKeys, CopyOfALonePlaceholderIsRefusedAndCutLeavesOne) {
    set({0x86, 0x1D, 0x1A, 0xD8, 0x1B, 0x1E}, 3);
    key(KEY_CTRL_CLIP);
    key(KEY_CTRL_CLIP_RIGHT);
    EXPECT_EQ(key(KEY_CTRL_COPY), MATHED_KEY_REFUSED);
    // A fraction alone in the root's slot, selected whole and cut: a placeholder stays.
    status_set_shift_state(0);
    const Bytes t{0x86, 0x1D, 0x1A, 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, 0x1B, 0x1E};
    set(t, 3);
    key(KEY_CTRL_CLIP);
    key(KEY_CTRL_CLIP_RIGHT);  // the head: the whole fraction
    EXPECT_EQ(cursor, 12);
    EXPECT_EQ(key(KEY_CTRL_CUT), MATHED_KEY_DONE_EDIT);
    EXPECT_EQ(text(), (Bytes{0x86, 0x1D, 0x1A, 0xD8, 0x1B, 0x1E}));
    // The clipboard holds natural text; pasted into a linear reader it reads linear.
    EXPECT_STREQ(reinterpret_cast<const char*>(item_clip_text()),
                 "(1\xBB"
                 "2)");
}

TEST_F(MathKeys, ApplyingAColourToASelection) {
    set({'1', '2', '3'}, 0);
    key(KEY_CTRL_CLIP);
    key(KEY_CTRL_CLIP_RIGHT);
    key(KEY_CTRL_CLIP_RIGHT);
    chosen = COLOR_RED;
    colour_mode = MATHED_COLOUR_CHARACTER;
    EXPECT_EQ(key(KEY_CTRL_AC), MATHED_KEY_DONE) << "ignored while a colour waits";
    EXPECT_EQ(text().size(), 3u);
    EXPECT_EQ(key(MATHED_CMD_APPLY_COLOUR), MATHED_KEY_DONE_EDIT);
    EXPECT_NE(record.colour_on, 0u);
    EXPECT_EQ(record.colour[0], 0x74);
    EXPECT_EQ(record.colour[1], 0x74);
    EXPECT_EQ(record.colour[2], MATHED_ATTR_DEFAULT);
    EXPECT_EQ(colour_mode, MATHED_COLOUR_APPLIED);
    EXPECT_EQ(chosen, 255);
}

TEST_F(MathKeys, PlainTextVariantCopiesBack) {
    uint8_t plain[256] = {'1', '2'};
    uint16_t at = 2;
    EXPECT_EQ(mathed_edit_key_text(&at, KEY_CTRL_DEL, plain), MATHED_KEY_DONE);
    EXPECT_EQ(plain[1], 0);
    EXPECT_EQ(at, 1);
}

// Long random key sequences as a host drives the editor (a typed token or an edit key, then the
// redraw): whatever the keys, the text stays within 255 bytes, the cursor on a token boundary
// inside it, the line can be laid out, and its linear form converts back to a natural text that
// can be laid out too.
TEST_F(MathKeys, RandomKeySequencesLeaveALineThatLaysOut) {
    // Digits, a letter, operators, brackets, and every template head a key builds.
    constexpr int typed[] = {
        '1',  '2',  'X',  0x89,   0x99,   0xA9,   0xB9,   '(',    ')',    0x87,
        0xBB, 0xA8, 0x8B, 0x9B,   0x86,   0x96,   0xB8,   0x8D,   0xA5,   0xB5,
        0x81, 0x0E, 0x3D, 0x7F29, 0x7F26, 0x7F27, 0x7F85, 0x7F5F, 0x7F51, 0x7F40,
    };
    constexpr int edits[] = {
        KEY_CTRL_LEFT,  KEY_CTRL_RIGHT, KEY_CTRL_UP,   KEY_CTRL_DOWN, KEY_CTRL_DEL,
        KEY_CTRL_DEL,   KEY_CTRL_UNDO,  KEY_CTRL_CLIP, KEY_CTRL_COPY, KEY_CTRL_CUT,
        KEY_CTRL_PASTE, KEY_CTRL_AC,    KEY_CTRL_INS,
    };
    // An edit key as the host passes it: the arrows become the CLIP arrows while the selection
    // lasts, any other key ends it, and INS leaves a wrap request for the next template.
    const auto edit = [this](int k) {
        const bool clip = system_state.shift_state == KEY_STATE_CLIP;
        if (clip) {
            if (k == KEY_CTRL_UP) k = KEY_CTRL_CLIP_UP;
            if (k == KEY_CTRL_DOWN) k = KEY_CTRL_CLIP_DOWN;
            if (k == KEY_CTRL_LEFT) k = KEY_CTRL_CLIP_LEFT;
            if (k == KEY_CTRL_RIGHT) k = KEY_CTRL_CLIP_RIGHT;
            if (k < KEY_CTRL_CLIP_UP || k > KEY_CTRL_CLIP_DOWN) system_state.shift_state = 0;
        } else {
            mathed_state.anchor = MATHED_ANCHOR_INACTIVE;
        }
        key(k);
        if (!clip && k == KEY_CTRL_INS) system_state.insert_mode = 1;
    };
    const auto on_boundary = [this] {
        int p = 0;
        while (p < cursor) p += mathed_token_bytes(record.text + p);
        return p == cursor;
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SetUp();
        std::mt19937 random(seed);
        std::string keys;
        for (int step = 0; step < 400; ++step) {
            const bool typing = random() % 3 != 0;
            const int k =
                typing ? typed[random() % std::size(typed)] : edits[random() % std::size(edits)];
            keys += (typing ? "t" : "e") + std::to_string(k) + " ";
            if (typing) {
                type(k);
            } else {
                edit(k);
            }
            LayoutBox box{};
            mathed_draw_buffer(record, 1, 0, &cursor, 0, 1, 0, 1, &box);

            const int length = mathed_text_length(record.text);
            ASSERT_LE(length, MATHED_TEXT_MAX) << "seed " << seed << ": " << keys;
            ASSERT_LE(cursor, length) << "seed " << seed << ": " << keys;
            ASSERT_TRUE(on_boundary()) << "seed " << seed << ": " << keys;
            ASSERT_TRUE(eval_fits_natural(record.text, &box, mathed_display_canvas()))
                << "seed " << seed << ": " << keys;
            uint8_t back[256] = {};
            mathed_to_linear_text(back, record.text);
            ASSERT_LE(mathed_text_length(back), MATHED_TEXT_MAX);
            if (eval_expr_to_natural(back, 0, 0) > 0) {
                EXPECT_TRUE(eval_fits_natural(back, &box, mathed_display_canvas()))
                    << "seed " << seed << ": " << keys;
            }
        }
    }
}

}  // namespace
