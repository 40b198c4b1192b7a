// The key-wait loop: key tables by SHIFT/ALPHA state, the state machine, the insert switch,
// capture injection, dropped positions, the function-key menus seen from the wait, and the
// status bar marked by state changes.

#include "storage/graph/graph_funcs.h"
#include "storage/graph/testmode_access.h"
#include "sysui/tests/key_queue_fixture.h"

namespace {

struct Step {
    Pos key;
    int16_t injected;  // the code of an injected entry
    int kind;
    KeyCode code;
    uint8_t state_after;
};

struct Sequence {
    const char* name;
    uint8_t state_before;
    int alpha_mode;
    bool cursor_shown;
    std::vector<Step> steps;
};

TEST_F(KeyWaitTest, StatesAndCodes) {
    const Sequence sequences[] = {
        {"SHIFT twice", 0, 0, false, {{K_SHIFT, 0, 0, 30006, 1}, {K_SHIFT, 0, 0, 30006, 0}}},
        {"ALPHA lock, letters, EXIT",
         0,
         0,
         false,
         {{K_SHIFT, 0, 0, 30006, 1},
          {K_ALPHA, 0, 0, 30007, 0x84},
          {K_7, 0, 1, 'M', 0x84},
          {K_8, 0, 1, 'N', 0x84},
          {K_EXIT, 0, 0, 30002, 0}}},
        {"EXIT keeps the lock with alpha mode bit 0",
         0x84,
         1,
         false,
         {{K_EXIT, 0, 0, 30002, 0x84}, {K_EXE, 0, 0, 30004, 0x84}, {K_AC, 0, 0, 30015, 0x84}}},
        {"EXE, AC/ON end the lock",
         0x84,
         0,
         false,
         {{K_EXE, 0, 0, 30004, 0},
          {K_SHIFT, 0, 0, 30006, 1},
          {K_ALPHA, 0, 0, 30007, 0x84},
          {K_AC, 0, 0, 30015, 0}}},
        {"DEL in the lock and in plain ALPHA",
         0x84,
         0,
         false,
         {{K_DEL, 0, 0, 30025, 0x84},
          {K_ALPHA, 0, 0, 30007, 0},
          {K_ALPHA, 0, 0, 30007, 4},
          {K_DEL, 0, 0, 30045, 0}}},
        {"lower-case ALPHA",
         0,
         2,
         false,
         {{K_ALPHA, 0, 0, 30007, 8},
          {K_7, 0, 1, 'm', 0},
          {K_SHIFT, 0, 0, 30006, 1},
          {K_ALPHA, 0, 0, 30007, 0x88},
          {K_8, 0, 1, 'n', 0x88},
          {K_ALPHA, 0, 0, 30007, 0}}},
        {"SHIFT then a key without a SHIFT meaning",
         0,
         0,
         false,
         {{K_SHIFT, 0, 0, 30006, 1}, {K_3, 0, 0, 0, 0}}},
        {"injections ignore the state",
         0x84,
         0,
         false,
         {{{-1, -1}, 'A', 1, 'A', 0x84},
          {{-2, -2}, 30102, 0, 30102, 0x84},
          {{-4, -4}, -2, 0, -2, 0x84}}},
        {"CLIP with the cursor hidden",
         0,
         0,
         false,
         {{K_SHIFT, 0, 0, 30006, 1}, {K_8, 0, 0, 30050, 0}}},
        {"CLIP with the cursor shown",
         0,
         0,
         true,
         {{K_SHIFT, 0, 0, 30006, 1},
          {K_8, 0, 0, 30050, 2},
          {K_UP, 0, 0, 30041, 2},
          {K_LEFT, 0, 0, 30042, 2},
          {K_1, 0, 0, 0, 0}}},
        {"a PC character on its key: the character in an ALPHA lock",
         0x84,
         0,
         false,
         {{K_1, '1', 1, '1', 0x84}, {K_1, 0, 1, 'U', 0x84}, {K_EXE, 0, 0, 30004, 0}}},
        {"a PC character on its key: the character in a single ALPHA",
         4,
         0,
         false,
         {{K_1, '1', 1, '1', 0}, {K_ALPHA, 0, 0, 30007, 4}, {K_1, 0, 1, 'U', 0}}},
        {"a PC character on its key: the key without ALPHA, with SHIFT as on the face",
         0,
         0,
         false,
         {{K_1, '1', 1, '1', 0}, {K_SHIFT, 0, 0, 30006, 1}, {K_1, '1', 1, 0x7F51, 0}}},
        {"ALPHA + EXE is EXE", 4, 0, false, {{K_EXE, 0, 0, 30004, 0}}},
        {"SHIFT + EXE is a new line", 1, 0, false, {{K_EXE, 0, 1, 0x0D, 0}}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        key_queue_reset();
        key_wait_reset();
        system_state.shift_state = s.state_before;
        lcd_cursor.visible.store(s.cursor_shown ? 1 : 0);
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const Step& st = s.steps[i];
            put(st.key, st.injected, st.key.column < 0 ? 0 : 1);
            KeyCode code = -1;
            EXPECT_EQ(wait(&code, s.alpha_mode), st.kind) << "step " << i;
            EXPECT_EQ(code, st.code) << "step " << i;
            EXPECT_EQ(shift_state(), st.state_after) << "step " << i;
        }
    }
}

// ALPHA + EXE in an ALPHA lock is the hidden key while TEST MODE's access item is there (graph
// function 13 holding the access name, selected); the lock ends with it as with EXE, unless the
// caller's alpha mode keeps it.
TEST_F(KeyWaitTest, AlphaExeInALockIsTheHiddenKeyAndEndsTheLock) {
    key_wait_set_testmode_menu(nullptr);  // the key alone, without TEST MODE's menu
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(TESTMODE_ACCESS_NAME),
                               TESTMODE_ACCESS_FUNCTION),
              0);
    ASSERT_EQ(gfunc_flag_set(TESTMODE_ACCESS_FUNCTION, 1, GFUNC_SELECT_GRAPH), 0);
    ASSERT_EQ(testmode_dummy_item_present(), 1);
    for (const int alpha_mode : {0, 1}) {
        for (const uint8_t lock : {KEY_STATE_ALPHA_LOCK, KEY_STATE_ALPHA_LOWER_LOCK}) {
            system_state.shift_state = lock;
            put(K_EXE);
            KeyCode code = 0;
            EXPECT_EQ(wait(&code, alpha_mode), 0);
            EXPECT_EQ(code, KEY_CTRL_HIDDEN);
            EXPECT_EQ(shift_state(), alpha_mode == 1 ? lock : 0) << alpha_mode << " " << int{lock};
        }
    }
}

TEST_F(KeyWaitTest, ShiftDelSwitchesInsert) {
    struct Case {
        uint8_t before;
        uint8_t after;
    };
    for (const Case c : {Case{1, 2}, Case{2, 1}, Case{0, 1}, Case{7, 1}}) {
        system_state.insert_mode = c.before;
        script({K_SHIFT, K_DEL});
        KeyCode code = 0;
        wait(&code);
        EXPECT_EQ(wait(&code), 0);
        EXPECT_EQ(code, KEY_CTRL_INS);
        EXPECT_EQ(system_state.insert_mode, c.after) << int{c.before};
    }
}

TEST_F(KeyWaitTest, CaptureRunsAtTheNextWait) {
    script({K_SHIFT, K_7});
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(wait(&code), 0);
    EXPECT_EQ(code, KEY_CTRL_CAPTURE);
    // Nothing else is scripted: the next wait is served by the injected request, which runs
    // the capture dialog (EXIT leaves it) before the code is delivered.
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    script({K_EXIT});
    EXPECT_EQ(wait(&code), 0);
    EXPECT_EQ(code, KEY_CTRL_CAPTURE_RUN);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(KeyWaitTest, PositionsThatAreNoKeyAreDropped) {
    // Column or row 0, table holes, the empty row 11, beyond column 7 or row 12 (no main-menu
    // grid to translate them yet), beyond -4; only the last key arrives.
    const Pos dropped[] = {{0, 5}, {3, 0}, {2, 1}, {4, 11}, {8, 3}, {3, 13}, {-5, -5}, {2, 12}};
    for (const Pos& p : dropped) put(p, 55, 0);
    put(K_7);
    uint8_t flag = 9;
    KeyCode code = 0;
    EXPECT_EQ(wait(&code, 0, &flag), 1);
    EXPECT_EQ(code, '7');
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(KeyWaitTest, HiddenKeyAndKeyIndexTable) {
    EXPECT_EQ(key_index_at(4, 12), 60);
    EXPECT_EQ(key_index_at(1, 1), 42);
    EXPECT_EQ(key_index_at(7, 10), 36);  // F1
    EXPECT_EQ(key_index_at(2, 10), 41);  // F6
    EXPECT_EQ(key_index_at(0, 0), -1);
    EXPECT_EQ(key_index_at(7, 13), -1);
    // Every position reaches a distinct index, and none of the indices no key has.
    std::vector<int> seen(KEY_INDEX_COUNT, 0);
    for (int32_t row = 1; row <= 12; ++row) {
        for (int32_t column = 1; column <= 7; ++column) {
            const int k = key_index_at(column, row);
            if (k >= 0) ++seen[static_cast<size_t>(k)];
        }
    }
    for (int k = 0; k < KEY_INDEX_COUNT; ++k) {
        const bool unreachable = k == 44 || k == 46 || k == 49 || k == 51 || (k >= 54 && k <= 59);
        EXPECT_EQ(seen[static_cast<size_t>(k)], unreachable ? 0 : 1) << k;
    }
    // The key alone is looked at here: TEST MODE's menu, which the hidden key opens when the
    // suite's hooks are installed, is left out (devtools tests it).
    key_wait_set_testmode_menu(nullptr);
    for (uint8_t state : {0, 1, 2, 4, 0x84}) {
        system_state.shift_state = state;
        put(Pos{4, 12});
        KeyCode code = 0;
        EXPECT_EQ(wait(&code), 0);
        EXPECT_EQ(code, KEY_CTRL_HIDDEN) << int{state};
    }
}

TEST_F(KeyWaitTest, TablesByState) {
    struct Case {
        Pos key;
        uint8_t state;
        int kind;
        KeyCode code;
    };
    const Case cases[] = {
        {{7, 7}, 0, 0, 30001},  {{7, 7}, 1, 1, 0x7F54}, {{7, 7}, 4, 1, 'A'},
        {{7, 7}, 8, 1, 'a'},    {{6, 8}, 8, 1, 0xCD},   {{5, 8}, 0x88, 1, 0xCE},
        {{7, 2}, 1, 1, 0x7F50}, {{6, 3}, 1, 1, 0x7F40}, {{7, 4}, 1, 0, 30100},
        {{5, 5}, 1, 0, 30036},  {{4, 2}, 4, 0, 30070},  {{4, 2}, 1, 1, 0xC0},
        {{6, 6}, 0, 0, 30046},  {{6, 6}, 4, 1, 'H'},    {{4, 9}, 1, 0, 30037},
        {{5, 9}, 1, 0, 30028},  {{6, 9}, 1, 0, 30059},  {{2, 8}, 1, 0, 30063},
        {{3, 8}, 2, 0, 30044},  {{1, 1}, 1, 0, 0},      {{6, 2}, 4, 1, ' '},
        {{5, 2}, 1, 1, 0xD0},   {{2, 6}, 0, 1, 0x0E},   {{7, 10}, 4, 0, 30009},
        {{7, 5}, 2, 0, 0},
    };
    // The codes as they stand: the catalogue, which SHIFT + 4 would open, stays off.
    key_mask = KEY_MASK_CATALOG;
    for (const Case& c : cases) {
        key_wait_reset();
        system_state.shift_state = c.state;
        lcd_cursor.visible.store(1);
        put(c.key);
        KeyCode code = -1;
        EXPECT_EQ(wait(&code), c.kind)
            << c.key.column << "," << c.key.row << " in " << int{c.state};
        EXPECT_EQ(code, c.code) << c.key.column << "," << c.key.row << " in " << int{c.state};
    }
}

TEST_F(KeyWaitTest, ShiftOptnSequence) {
    // SHIFT, SHIFT + OPTN, SHIFT: the fourth SHIFT counts from the SHIFT state even when the
    // application cleared the state byte in between.
    script({K_SHIFT, K_OPTN, K_SHIFT});
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(key_shift_optn_count, 1);
    wait(&code);
    EXPECT_EQ(code, KEY_CTRL_SHIFT_OPTN);
    EXPECT_EQ(key_shift_optn_count, 2);
    wait(&code);
    EXPECT_EQ(key_shift_optn_count, 3);
    system_state.shift_state = 0;
    script({K_SHIFT});
    wait(&code);
    EXPECT_EQ(key_shift_optn_count, 0);
    EXPECT_EQ(shift_state(), 0);

    // SHIFT, SHIFT holds 4 while SHIFT repeats; anything else ends it.
    key_wait_reset();
    script({K_SHIFT, K_SHIFT, K_SHIFT, K_1});
    const uint8_t counts[] = {1, 4, 4, 0};
    for (uint8_t expected : counts) {
        wait(&code);
        EXPECT_EQ(key_shift_optn_count, expected);
    }
}

TEST_F(KeyWaitTest, XThetaTCharacterByFunctionType) {
    struct Case {
        uint8_t type;
        int character;
    };
    for (const Case c :
         {Case{0, 0x90}, Case{1, 0xCE}, Case{2, 'T'}, Case{3, 0x90}, Case{255, 0x90}}) {
        system_state.func_type = c.type;
        EXPECT_EQ(key_xthetat_char(), c.character) << int{c.type};
    }
}

TEST_F(KeyWaitTest, CursorKindByStateAndInsert) {
    struct Case {
        int state;
        int insert1;
        int other;
    };
    const Case cases[] = {{1, 7, 1},  {2, 11, 5},    {4, 9, 3}, {0x84, 9, 3},
                          {8, 10, 4}, {0x88, 10, 4}, {0, 6, 0}, {3, 6, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(key_cursor_kind(c.state, 1), c.insert1) << c.state;
        EXPECT_EQ(key_cursor_kind(c.state, 2), c.other) << c.state;
        EXPECT_EQ(key_cursor_kind(c.state, 0), c.other) << c.state;
    }
}

TEST_F(KeyWaitTest, PendingDisplayModeIsAppliedAtTheWait) {
    struct Case {
        uint16_t word;
        uint8_t full_colour;
        uint16_t state_colour;
        uint16_t word_after;
    };
    const Case cases[] = {
        {0x8011, 1, disp_palette_color(0), 0},
        {0x8000, 0, disp_palette_color(7), 0},
        {0x8010, 1, disp_palette_color(7), 0},
        {0x0011, 9, 0x1234, 0x0011},  // not pending: nothing happens
    };
    for (const Case& c : cases) {
        status_full_colour_mode = 9;
        disp_state_color = 0x1234;
        status_display_mode = c.word;
        put(K_7);
        KeyCode code = 0;
        wait(&code);
        EXPECT_EQ(status_full_colour_mode, c.full_colour) << c.word;
        EXPECT_EQ(disp_state_color, c.state_colour) << c.word;
        EXPECT_EQ(status_display_mode, c.word_after) << c.word;
    }
}

TEST_F(KeyWaitTest, ExaminationIconAreaIsPutBackIntoVram) {
    // Whatever the refresh draws over the icon area for the shell, Vram keeps its pixels.
    for (int32_t y = 0; y < 22; ++y) {
        for (int32_t x = 343; x <= 358; ++x) disp_vram_put(x, y, static_cast<uint16_t>(x * 7 + y));
    }
    put(K_7);
    KeyCode code = 0;
    wait(&code);
    for (int32_t y = 0; y < 22; ++y) {
        for (int32_t x = 343; x <= 358; ++x) {
            ASSERT_EQ(disp_vram_get(x, y), static_cast<uint16_t>(x * 7 + y)) << x << "," << y;
        }
    }
    // The shell was shown the display at the start of the wait.
    EXPECT_EQ(host_.pixel(350, 5), static_cast<uint16_t>(350 * 7 + 5));
}

// ---- Function-key menus seen from the wait -----------------------------------------------------

constexpr Pos K_F[7] = {{0, 0}, {7, 10}, {6, 10}, {5, 10}, {4, 10}, {3, 10}, {2, 10}};
constexpr Pos K_VARS{5, 9};

// Menu 5 with an item of each kind; F5 has no label.
const FkeyMenu MENU_5 = {{{1, FKEY_KIND_CHAR, 'Q'},
                          {1, FKEY_KIND_CONTROL, 30500},
                          {1, FKEY_KIND_OPEN_MENU, 6},
                          {1, FKEY_KIND_NEXT_PAGE, 7},
                          {0, FKEY_KIND_CHAR, 'Z'},
                          {1, FKEY_KIND_CONTROL, 30035}}};
const FkeyMenu MENU_PLAIN = {{{1, FKEY_KIND_CHAR, 'x'}}};

struct MenuStep {
    Pos key;
    int kind;
    KeyCode code;
    int32_t top;  // fkey_effective_menu afterwards
    int32_t depth;
};

struct MenuSequence {
    const char* name;
    uint8_t state_before;
    KeyMask mask;
    uint16_t suspend;
    bool cursor_shown;
    std::vector<MenuStep> steps;
};

TEST_F(KeyWaitTest, MenusFollowKeysAndState) {
    const MenuSequence sequences[] = {
        {"F-key items by kind",
         0,
         0,
         0,
         false,
         {{K_F[1], 1, 'Q', 5, 2},
          {K_F[2], 0, 30500, 5, 2},
          {K_F[5], 0, 30013, 5, 2},  // no label: the F-key code stays
          {K_F[3], 0, 0, 6, 3},
          {K_EXIT, 0, 0, 5, 2},      // a submenu is popped and EXIT consumed
          {K_EXIT, 0, 30002, 5, 2},  // at the level's root EXIT is delivered
          {K_F[4], 0, 0, 7, 2}}},    // next page replaces the menu
        {"menu command 30035 ends the ALPHA lock", 0x84, 0, 0, false, {{K_F[6], 0, 30035, 5, 2}}},
        {"OPTN, VARS and PRGM open their families from the level's root",
         0,
         0,
         0,
         false,
         {{K_F[3], 0, 0, 6, 3},
          {K_OPTN, 0, 30008, 129, 3},
          {K_VARS, 0, 30016, 195, 3},
          {K_SHIFT, 0, 30006, 246, 4},
          {K_VARS, 0, 30028, 267, 3}}},
        {"KeyMask keeps OPTN and the ALPHA menu shut",
         0,
         KEY_MASK_OPTN | KEY_MASK_ALPHA_MENU,
         0,
         false,
         {{K_OPTN, 0, 30008, 5, 2}, {K_ALPHA, 0, 30007, 5, 2}}},
        {"a suspended bar leaves F-keys and OPTN to the caller",
         0,
         0,
         0x80,
         false,
         {{K_F[1], 0, 30009, 5, 2}, {K_OPTN, 0, 30008, 5, 2}, {K_EXIT, 0, 30002, 5, 2}}},
        {"SHIFT and ALPHA menus come and go with the state",
         0,
         0,
         0,
         false,
         {{K_SHIFT, 0, 30006, 246, 3},
          {K_3, 0, 0, 5, 2},  // no SHIFT meaning: code 0, the SHIFT state ends
          {K_ALPHA, 0, 30007, 291, 3},
          {K_7, 1, 'M', 5, 2},
          {K_SHIFT, 0, 30006, 246, 3},
          {K_ALPHA, 0, 30007, 291, 3},
          {K_8, 1, 'N', 291, 3},
          {K_ALPHA, 0, 30007, 5, 2}}},
        {"the CLIP menu lasts as long as the CLIP state",
         0,
         0,
         0,
         true,
         {{K_SHIFT, 0, 30006, 246, 3},
          {K_8, 0, 30050, 288, 3},
          {K_UP, 0, 30041, 288, 3},
          {K_1, 0, 0, 5, 2}}},
    };
    for (const MenuSequence& m : sequences) {
        SCOPED_TRACE(m.name);
        fkey_reset_state();
        key_queue_reset();
        key_wait_reset();
        fkey_register_menu(5, &MENU_5);
        for (int32_t id : {6, 7, 129, 195, 246, 267, 288, 291}) fkey_register_menu(id, &MENU_PLAIN);
        for (int family = 0; family < FKEY_FAMILY_COUNT; ++family) {
            fkey_set_family_word(family, 1);
        }
        fkey_push_level_marker();
        fkey_push_menu(5);
        key_mask = m.mask;
        fkey_suspend(m.suspend);
        system_state.shift_state = m.state_before;
        lcd_cursor.visible.store(m.cursor_shown ? 1 : 0);
        for (size_t i = 0; i < m.steps.size(); ++i) {
            const MenuStep& st = m.steps[i];
            put(st.key);
            KeyCode code = -1;
            EXPECT_EQ(wait(&code), st.kind) << "step " << i;
            EXPECT_EQ(code, st.code) << "step " << i;
            EXPECT_EQ(fkey_effective_menu(), st.top) << "step " << i;
            EXPECT_EQ(fkey_menu_stack_depth(), st.depth) << "step " << i;
        }
        if (m.state_before == 0x84) {
            EXPECT_EQ(shift_state(), 0);
        }
    }
}

TEST_F(KeyWaitTest, StateChangesMarkTheStatusBar) {
    // A change of the state byte marks the bar, which the next wait redraws and unmarks; a key
    // that leaves the state as it was does not mark it.
    status_dirty = 0;
    script({K_SHIFT, K_1});
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(status_dirty, 1);
    wait(&code);  // redraws first, then SHIFT ends: marked again
    EXPECT_EQ(status_dirty, 1);
    script({K_7});
    wait(&code);  // redraws; '7' in state 0 changes nothing
    EXPECT_EQ(status_dirty, 0);
}

}  // namespace
