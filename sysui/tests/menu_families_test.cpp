// The system-built menu families: which menus each variant word registers, the items of the
// menus the Parts single out, the examination-mode rules of OPTN, the SHIFT menus walked with
// keys, and two properties of every variant: each menu reachable from the family's first menu
// is registered by the same build, and each label on it has a caption and a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/menu_tree.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"

namespace {

using namespace menu_tree;

// Each test starts with an empty menu table, examination mode off, and English labels from set 0
// with their pictures installed. The tests build families through fkey_menu and menu_families
// calls and read the result back with menu(), so whatever an earlier test registered must be gone
// first.
class MenuFamilies : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        fkey_reset_state();
        exam_state_reset();
        msg_reset();
        msg_select_language(MSG_LANG_ENGLISH);
        msg_select_label_set(0);
        msg_show_generated_label_pictures();
    }
    // Examination state is global and is read while OPTN is being built, so a test that switches
    // it on has to leave it reset or later OPTN builds would come out rewritten.
    void TearDown() override {
        exam_state_reset();
        reset_calculator_state();
    }
};

// Fetches a registered menu by value. A missing id is reported but does not stop the test, because
// an ASSERT cannot be used in a function that returns a value; the caller then goes on with the
// menu that started zeroed.
FkeyMenu menu(int32_t id) {
    FkeyMenu m{};
    EXPECT_EQ(fkey_get_menu_items(id, &m), 1) << "menu " << id;
    return m;
}

// Compares label, kind and value together: the same value under another kind means something else,
// a menu id in one item and a key code in another.
bool same_item(const FkeyMenuItem& a, const FkeyMenuItem& b) {
    return a.label == b.label && a.kind == b.kind && a.value == b.value;
}

// The ids of first..last that are registered (from a table emptied by fkey_reset_state).
std::vector<int32_t> registered(int32_t first, int32_t last) {
    // Ids are gathered in ascending order, so the result can be compared directly with run(). The
    // menu filled by each query is thrown away; the answer 1 is what counts.
    std::vector<int32_t> ids;
    FkeyMenu m{};
    for (int32_t id = first; id <= last; ++id) {
        if (fkey_get_menu_items(id, &m) == 1) ids.push_back(id);
    }
    return ids;
}

// Both ends are included: run(267, 269) gives 267, 268, 269.
std::vector<int32_t> run(int32_t first, int32_t last) {
    std::vector<int32_t> ids;
    for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// ---- Words and the menus they register --------------------------------------------------------

TEST_F(MenuFamilies, EachWordRegistersItsMenus) {
    struct Case {
        int family;
        int32_t word;
        int16_t family_word;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {FKEY_FAMILY_PRGM, 1, 1, run(267, 285)},
        {FKEY_FAMILY_PRGM, 3, 3, run(267, 269)},
        {FKEY_FAMILY_VARS, 1, 1, run(195, 240)},
        {FKEY_FAMILY_VARS, 2, 2, run(195, 240)},
        {FKEY_FAMILY_OPTN, 4, 4, run(129, 193)},
        {FKEY_FAMILY_OPTN, 1, 1, run(129, 175)},
        {FKEY_FAMILY_OPTN, 2, 2, run(129, 191)},
        {FKEY_FAMILY_OPTN, 3, 3, run(129, 193)},
        {FKEY_FAMILY_OPTN, 14, 14, run(129, 188)},
        {FKEY_FAMILY_OPTN, 5, 5, {129, 130}},
        {FKEY_FAMILY_OPTN, 6, 6, {129}},
        {FKEY_FAMILY_OPTN, 15, 15, run(129, 134)},
        {FKEY_FAMILY_OPTN, 19, 19, run(129, 133)},
        {FKEY_FAMILY_OPTN, 30, 30, {129, 130}},
        {FKEY_FAMILY_OPTN, 36, 36, run(129, 134)},
        {FKEY_FAMILY_SHIFT, 4, 4, run(246, 261)},
        {FKEY_FAMILY_SHIFT, 1, 1, run(246, 258)},
        {FKEY_FAMILY_SHIFT, 10, 10, run(246, 258)},
        {FKEY_FAMILY_SHIFT, 2, 2, {246}},
        {FKEY_FAMILY_SHIFT, 3, 3, run(246, 258)},
        {FKEY_FAMILY_SHIFT, 8, 8, run(246, 248)},
        {FKEY_FAMILY_SHIFT, 11, 11, run(246, 260)},
        {FKEY_FAMILY_SHIFT, 15, 15, run(246, 258)},
        {FKEY_FAMILY_SHIFT, 22, 22, run(246, 252)},
        {FKEY_FAMILY_SHIFT, 26, 26, run(246, 261)},
        {FKEY_FAMILY_CLIP, 1, 1, {288}},
        {FKEY_FAMILY_ALPHA, 1, 1, {291}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "family " << c.family << " word " << c.word);
        // Builds leave ids outside their own range alone, so without this reset the row for PRGM
        // word 3 would still show menus 270 to 285 from word 1 and fail.
        fkey_reset_state();
        fkey_build_family(c.family, c.word);
        EXPECT_EQ(fkey_family_word(c.family), c.family_word);
        // The sweep covers all ids from the first OPTN menu to the last id and not just the
        // family's own range, so a build that registers a menu in a neighbouring family fails as
        // well.
        EXPECT_EQ(registered(FKEY_OPTN_FIRST, FKEY_MENU_ID_LAST), c.ids);
    }
}

// A word without a tree still writes to the table: it registers a null menu at the family's first
// id, which hides whatever was there. The remembered word becomes 0, except in SHIFT, where 27
// stays 27.
TEST_F(MenuFamilies, UnknownWordsCountAsZero) {
    struct Case {
        int family;
        int32_t word;
        int32_t first;
        int16_t family_word;  // the SHIFT word is kept as given
    };
    const Case cases[] = {
        {FKEY_FAMILY_PRGM, 2, 267, 0},    {FKEY_FAMILY_PRGM, 0, 267, 0},
        {FKEY_FAMILY_VARS, 3, 195, 0},    {FKEY_FAMILY_OPTN, 48, 129, 0},
        {FKEY_FAMILY_OPTN, -1, 129, 0},   {FKEY_FAMILY_SHIFT, 0, 246, 0},
        {FKEY_FAMILY_SHIFT, 27, 246, 27}, {FKEY_FAMILY_ALPHA, 0, 291, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "family " << c.family << " word " << c.word);
        fkey_reset_state();
        // A marker menu is put at the first id beforehand. On an empty table the query would
        // answer 0 whether or not the build did anything; with the marker, 0 proves that the entry
        // was overwritten.
        const FkeyMenu earlier{{tok(1, 'A')}};
        fkey_register_menu(c.first, &earlier);
        fkey_build_family(c.family, c.word);
        EXPECT_EQ(fkey_family_word(c.family), c.family_word);
        FkeyMenu out{};
        EXPECT_EQ(fkey_get_menu_items(c.first, &out), 0) << "a null menu as the first id";
    }
    FkeyMenu buffer[FKEY_SHIFT_MENU_COUNT];
    EXPECT_EQ(fkey_build_shift_menus(0, buffer), 0);
    EXPECT_EQ(fkey_build_shift_menus(27, buffer), 0);
    // The answer is the number of menus built: word 4 covers ids 246 to 261, which is 16. Words
    // outside 1 to 26 build none and answer 0.
    EXPECT_EQ(fkey_build_shift_menus(4, buffer), 16);
}

TEST_F(MenuFamilies, LaterIdsKeepAnEarlierBuild) {
    // The order of the two builds matters, and there is no reset between them: word 4 fills 129 to
    // 193, then word 6 registers 129 alone, so 131 must come through byte for byte.
    fkey_set_optn_menus(4);
    const FkeyMenu before = menu(131);
    fkey_set_optn_menus(6);
    // Word 6: three commands on 129 and no submenu; 131 keeps the master tree's menu.
    const FkeyMenu root = menu(129);
    EXPECT_TRUE(same_item(root.items[0], ctrl(197, 31050)));
    EXPECT_TRUE(same_item(root.items[1], ctrl(226, 31051)));
    EXPECT_TRUE(same_item(root.items[2], ctrl(227, 31052)));
    EXPECT_TRUE(same_item(root.items[3], kNone));
    const FkeyMenu after = menu(131);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// ---- Menus the families single out -------------------------------------------------------------

TEST_F(MenuFamilies, VarsWordTwoLeavesOutTheResults) {
    fkey_set_vars_menus(1);
    FkeyMenu m = menu(196);
    // Items are indexed from 0, so index 0 is F1 and index 5 is F6. F1 to F5 must all be filled
    // for word 1, while F6 leads back to menu 195.
    for (int i = 0; i < 5; ++i) EXPECT_NE(m.items[i].label, 0) << "F" << i + 1;
    EXPECT_TRUE(same_item(m.items[4], tok(268, 0xF93F)));
    EXPECT_TRUE(same_item(m.items[5], page(195)));
    EXPECT_TRUE(same_item(menu(229).items[3], tok(630, 0x7F90)));

    // Word 2 is built on top of word 1 without a reset. Both cover 195 to 240, so the items
    // expected to be empty below also show that the second build replaces whole menus and does not
    // merge with the first.
    fkey_set_vars_menus(2);
    m = menu(196);
    EXPECT_TRUE(same_item(m.items[0], open(416, 229)));
    EXPECT_TRUE(same_item(m.items[1], open(417, 230)));
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(same_item(m.items[i], kNone));
    EXPECT_TRUE(same_item(m.items[5], page(195)));
    EXPECT_TRUE(same_item(menu(229).items[3], kNone));
    EXPECT_TRUE(same_item(menu(230).items[2], kNone));
    EXPECT_TRUE(same_item(menu(230).items[0], open(738, 231)));
}

TEST_F(MenuFamilies, ClipWordsAndRegistration) {
    fkey_set_clip_menu(2);
    EXPECT_TRUE(same_item(menu(288).items[0], ctrl(290, KEY_CTRL_COPY)));
    EXPECT_TRUE(same_item(menu(288).items[1], kNone));
    // Word 1 has to be the last real build before the steps below, because the storage must still
    // hold its two-item menu when word 5 registers it again.
    fkey_set_clip_menu(1);
    EXPECT_TRUE(same_item(menu(288).items[0], ctrl(52, KEY_CTRL_COPY)));
    EXPECT_TRUE(same_item(menu(288).items[1], ctrl(105, 30051)));

    // Word 0 only sets the word: 288 keeps its registration.
    const FkeyMenu other{{tok(1, 'Z')}};
    // The marker tells the two outcomes apart: if word 0 registered anything, the Z item would be
    // gone from 288.
    fkey_register_menu(288, &other);
    fkey_set_clip_menu(0);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_CLIP), 0);
    EXPECT_TRUE(same_item(menu(288).items[0], tok(1, 'Z')));
    // Another word registers what the storage holds (the copy-and-cut menu of word 1).
    fkey_set_clip_menu(5);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_CLIP), 5);
    EXPECT_TRUE(same_item(menu(288).items[1], ctrl(105, 30051)));
}

TEST_F(MenuFamilies, AlphaMenuGivesQuotesAndTilde) {
    // Word 3 gives the full menu although the table test builds ALPHA with word 1; word 0 is the
    // one that yields a null menu.
    fkey_set_alpha_menu(3);
    const FkeyMenu m = menu(291);
    EXPECT_TRUE(same_item(m.items[0], tok(398, 0x27)));
    EXPECT_TRUE(same_item(m.items[1], tok(399, 0x22)));
    EXPECT_TRUE(same_item(m.items[2], tok(400, 0x7E)));
}

TEST_F(MenuFamilies, PrgmTreesOpenTheirCommandMenus) {
    fkey_set_prgm_menus(1);
    EXPECT_TRUE(same_item(menu(267).items[0], open(506, 270)));
    EXPECT_TRUE(same_item(menu(270).items[0], tok(516, 0xF700)));
    EXPECT_TRUE(same_item(menu(285).items[5], page(283)));
    // The second tree takes over 267 to 269. Ids from 270 up still hold word 1's menus at this
    // point, so the checks that follow stay within the three new ones.
    fkey_set_prgm_menus(3);
    EXPECT_TRUE(same_item(menu(267).items[0], tok(528, 0xED)));
    EXPECT_TRUE(same_item(menu(268).items[5], tok(253, 0xF79E)));
    EXPECT_TRUE(same_item(menu(269).items[1], tok(549, 0x11)));
}

TEST_F(MenuFamilies, ShiftTreesOfTheEditors) {
    fkey_set_shift_menus(10);
    EXPECT_TRUE(same_item(menu(246).items[2], open(560, 248)));
    EXPECT_TRUE(same_item(menu(248).items[0], tok(698, 0xEB)));
    // The same item comes first on 249 for word 10 but on 248 for word 1, so a SHIFT id has no
    // fixed content of its own; it can be interpreted only together with the word that built it.
    EXPECT_TRUE(same_item(menu(249).items[0], tok(638, 0xD1)));
    EXPECT_TRUE(same_item(menu(258).items[5], page(252)));
    fkey_set_shift_menus(1);
    EXPECT_TRUE(same_item(menu(248).items[0], tok(638, 0xD1)));
    EXPECT_TRUE(same_item(menu(248).items[4], open(1, 251)));
    fkey_set_shift_menus(15);
    EXPECT_TRUE(same_item(menu(246).items[0], ctrl(558, 30210)));
    EXPECT_TRUE(same_item(menu(257).items[4], tok(1105, 0xF9F3)));
}

// ---- Examination mode ----------------------------------------------------------------------

TEST_F(MenuFamilies, ExaminationModeRewritesOptnWhileBuilding) {
    // The build outside examination mode is the control: it shows that both items open submenus
    // before any rule applies.
    fkey_set_optn_menus(4);
    EXPECT_TRUE(same_item(menu(131).items[1], open(183, 154)));
    EXPECT_TRUE(same_item(menu(130).items[0], open(106, 171)));

    // State and variant must be stored before the build that is meant to obey them, since the
    // rules are applied while the menus are made. Variant 0 turns the picture item of 131 into a
    // plain command but leaves 130 unchanged; variant 2 also empties the first item of 130.
    exam_state.store(1);
    exam_variant.store(0);  // commands unrestricted
    fkey_set_optn_menus(4);
    EXPECT_TRUE(same_item(menu(131).items[1], ctrl(183, 31089)));
    EXPECT_TRUE(same_item(menu(130).items[0], open(106, 171)));

    exam_variant.store(2);  // commands restricted
    fkey_set_optn_menus(4);
    EXPECT_TRUE(same_item(menu(130).items[0], kNone));
    // Word 15's picture menu is refused the same way.
    fkey_set_optn_menus(15);
    EXPECT_TRUE(same_item(menu(129).items[0], ctrl(183, 31089)));

    // A build before examination mode keeps its form until the screen builds again.
    exam_state_reset();
    EXPECT_TRUE(same_item(menu(129).items[0], ctrl(183, 31089)));
    fkey_set_optn_menus(15);
    EXPECT_TRUE(same_item(menu(129).items[0], open(183, 130)));
}

// ---- Every variant ---------------------------------------------------------------------------

struct FamilyWords {
    int family;
    // The id from which the walk over the family starts.
    int32_t first;
    std::vector<int32_t> words;
};

// Lists the words that build a real tree. The ranges stop where the unknown words begin: OPTN 48
// counts as zero, SHIFT 27 builds nothing, and PRGM 2 and VARS 3 give null menus, which the walk
// would report as missing.
std::vector<FamilyWords> all_variants() {
    std::vector<int32_t> optn;
    for (int32_t w = 1; w <= 47; ++w) optn.push_back(w);
    std::vector<int32_t> shift;
    for (int32_t w = 1; w <= 26; ++w) shift.push_back(w);
    return {{FKEY_FAMILY_PRGM, 267, {1, 3}}, {FKEY_FAMILY_VARS, 195, {1, 2}},
            {FKEY_FAMILY_OPTN, 129, optn},   {FKEY_FAMILY_SHIFT, 246, shift},
            {FKEY_FAMILY_CLIP, 288, {1, 2}}, {FKEY_FAMILY_ALPHA, 291, {1}}};
}

TEST_F(MenuFamilies, EveryReachableMenuIsRegisteredAndEveryLabelHasAPicture) {
    for (const FamilyWords& f : all_variants()) {
        for (int32_t word : f.words) {
            SCOPED_TRACE(::testing::Message() << "family " << f.family << " word " << word);
            // Without the reset, a menu left by the previous word could stand in for one that this
            // word fails to register, and the walk would not notice.
            fkey_reset_state();
            fkey_build_family(f.family, word);
            std::set<int32_t> seen;
            std::vector<int32_t> todo{f.first};
            while (!todo.empty()) {
                const int32_t id = todo.back();
                todo.pop_back();
                // Menus link back to each other, for example F6 of 196 returns to 195, so an id
                // already seen is skipped; otherwise the walk would never end.
                if (!seen.insert(id).second) continue;
                FkeyMenu m{};
                if (fkey_get_menu_items(id, &m) != 1) {
                    // A missing menu is recorded and the walk goes on, so one run names all the
                    // gaps of a variant instead of stopping at the first.
                    ADD_FAILURE() << "menu " << id << " is not registered";
                    continue;
                }
                for (const FkeyMenuItem& item : m.items) {
                    if (item.label == FKEY_LABEL_EMPTY) continue;
                    EXPECT_NE(fkey_label_caption(item.label), nullptr) << "label " << item.label;
                    const uint8_t* picture = nullptr;
                    EXPECT_EQ(fkey_get_label_bitmap(item.label, &picture), 1);
                    // For these two kinds the value is a menu id and is followed. In the other
                    // kinds it is a token or key code, which must not be looked up as a menu.
                    if (item.kind == FKEY_KIND_OPEN_MENU || item.kind == FKEY_KIND_NEXT_PAGE) {
                        todo.push_back(item.value);
                    }
                }
            }
        }
    }
}

// ---- The SHIFT menus under the keys ---------------------------------------------------------

// Its own host beside the menu fixture it derives from (labels and pictures installed), not the
// screen tests' fixture (testsupport/screen_fixture.h).
class ShiftMenuKeys : public MenuFamilies {
  protected:
    void SetUp() override {
        // The base set-up has to be called by hand, because an override replaces it and the
        // labels, language and examination state would otherwise stay as the last test left them.
        MenuFamilies::SetUp();
        key_queue_reset();
        key_wait_reset();
        host_.attach();
        // Scripted keys travel from the host through this sink into the key queue, where key_wait
        // picks them up. Without it press() would have nothing to wait for.
        host_.set_key_sink(key_queue_host_put);
    }
    void TearDown() override {
        // The host is taken off before the shared state is reset, the reverse of the set-up order.
        host_.detach();
        MenuFamilies::TearDown();
    }
    // One key wait on a position; answers the code delivered.
    KeyCode press(int32_t column, int32_t row) {
        host_.script_keys({{column, row, 0}});
        KeyCode code = 0;
        key_wait(&code);
        return code;
    }
    HeadlessHost host_;
};

constexpr int32_t kShiftColumn = 7, kShiftRow = 9;
constexpr int32_t kFkeyRow = 10;
// Function keys run from right to left in matrix columns: F1 is 7, F3 is 5 and F6 is 2, all on row
// 10.
int32_t fkey_column(int n) {
    return 8 - n;  // F1 is column 7
}

TEST_F(ShiftMenuKeys, GraphScreenWalksToTheSolveMenus) {
    // Word 4 is needed for this walk, since it goes on to 259, 260 and 261, and word 1 for example
    // ends at 258.
    fkey_set_shift_menus(4);
    fkey_open_level(0);
    EXPECT_EQ(press(kShiftColumn, kShiftRow), KEY_CTRL_SHIFT);
    EXPECT_EQ(fkey_effective_menu(), 246);
    // An F-key on an item that opens a menu delivers code 0; its effect shows in the effective
    // menu. The last step, F1 on 261, is a command and delivers its own code.
    EXPECT_EQ(press(fkey_column(5), kFkeyRow), 0);
    EXPECT_EQ(fkey_effective_menu(), 259);
    EXPECT_EQ(press(fkey_column(6), kFkeyRow), 0);
    EXPECT_EQ(fkey_effective_menu(), 260);
    EXPECT_EQ(press(fkey_column(3), kFkeyRow), 0);
    EXPECT_EQ(fkey_effective_menu(), 261);
    EXPECT_EQ(press(fkey_column(1), kFkeyRow), 30247);
}

TEST_F(ShiftMenuKeys, WordTwoGivesTheVWindowKeyOnly) {
    fkey_set_shift_menus(2);
    fkey_open_level(0);
    press(kShiftColumn, kShiftRow);
    EXPECT_EQ(fkey_effective_menu(), 246);
    press(kShiftColumn, kShiftRow);  // SHIFT again: off
    // The second press switched SHIFT off, so this third one is needed to bring 246 back before F3
    // can answer from it.
    press(kShiftColumn, kShiftRow);
    EXPECT_EQ(press(fkey_column(3), kFkeyRow), 30030);
    press(kShiftColumn, kShiftRow);
    EXPECT_EQ(press(fkey_column(1), kFkeyRow), KEY_CTRL_F1) << "an empty item gives the F-key";
}

}  // namespace
