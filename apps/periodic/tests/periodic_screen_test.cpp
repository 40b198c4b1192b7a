// The periodic table through the headless calculator, from the main menu: the start menu (in
// English and in Chinese), the table with its cursor, information panel and group highlights,
// the large view and the series zoom, the detail page with its weight edit, brackets, reset and
// store, the searches, and the export read back from the spreadsheet's cell store. Every test
// leaves its last screen as a PNG; the main screens are saved on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "apps/periodic/model/elem_data.h"
#include "apps/periodic/screens/elem_labels.h"
#include "apps/periodic/tests/periodic_fixture.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/key_names.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/key_script.h"
#include "testsupport/launcher_view.h"
#include "testsupport/memory_fill.h"
#include "testsupport/test_output.h"

namespace {

// ---- Start menu -----------------------------------------------------------------------------

TEST_F(PeriodicApp, StartMenuCentresItsLinesAndMovesItsChoice) {
    text_audit_start();
    open();
    text_audit_stop();
    png("start_menu");
    const std::vector<Drawn> drawn = notes();
    // Centred on the 21 columns: (21 - cells) / 2 columns of 18 pixels.
    const struct {
        const char* text;
        int x;
        int y;
    } lines[] = {{"Periodic Table", 54, 24},
                 {" &", 162, 48},
                 {"Fundamental Physical", 0, 72},
                 {"Constants", 108, 96}};
    for (const auto& line : lines) {
        const Drawn* d = find(drawn, line.text);
        ASSERT_NE(d, nullptr) << line.text;
        EXPECT_EQ(d->note.x, line.x) << line.text;
        EXPECT_EQ(d->note.y, line.y) << line.text;
    }
    // Choice 1 reverses row 1; choice 2 rows 3 and 4; up and down both switch and wrap.
    auto band = [&](int row) { return black(calc->pixel(2, 24 + 24 * row + 2)); };
    EXPECT_TRUE(band(1));
    EXPECT_FALSE(band(3));
    ASSERT_TRUE(calc->type("UP"));
    EXPECT_FALSE(band(1));
    EXPECT_TRUE(band(3));
    EXPECT_TRUE(band(4));
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_TRUE(band(1));
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_TRUE(band(3));
    // The constants and back with EXIT: the menu comes back with the same choice.
    ASSERT_TRUE(calc->type("EXE EXIT"));
    EXPECT_TRUE(band(3));
    EXPECT_FALSE(band(1));
    ASSERT_TRUE(calc->type("EXE EXE SHIFT EXIT"));  // a list left with QUIT, then the category list
    EXPECT_TRUE(band(3));
    ASSERT_TRUE(calc->type("EXIT"));  // EXIT on the start menu: back to choice 1
    EXPECT_TRUE(band(1));
    EXPECT_EQ(key_mask, KEY_MASK_CATALOG) << "only CATALOG is off on the start menu";
}

TEST_F(PeriodicApp, ChineseTextsAndLabels) {
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    text_audit_start();
    open();
    text_audit_stop();
    png("start_menu_zh");
    // 元素周期表 in GB2312, drawn with the GB glyphs.
    const std::vector<Drawn> drawn = notes();
    const Drawn* title = find(drawn, "\xD4\xAA\xCB\xD8\xD6\xDC\xC6\xDA\xB1\xED");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->note.set, FONT_SET_GB);
    EXPECT_EQ(title->note.blank_codes, 0);
    // The user labels carry the Chinese lettering.
    uint8_t chinese[FKEY_LABEL_BYTES] = {};
    elem_label_picture(ElemLabel::INITIAL, chinese);
    EXPECT_EQ(std::memcmp(fkey_menu_stack.user_labels[1], chinese, FKEY_LABEL_BYTES), 0);
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
    uint8_t latin[FKEY_LABEL_BYTES] = {};
    elem_label_picture(ElemLabel::INITIAL, latin);
    EXPECT_NE(std::memcmp(latin, chinese, FKEY_LABEL_BYTES), 0);
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    // The detail page of rutherfordium shows its name as a picture (no GB character for it).
    const std::vector<Drawn> page = typed("EXE F5 F3 1 0 4 EXE EXE");
    png("detail_rf_zh");
    EXPECT_EQ(detail_head(page), "104 Rf");
    for (const Drawn& d : page) EXPECT_EQ(d.note.blank_codes, 0) << d.text;
}

// ---- Table screen ------------------------------------------------------------------------------

TEST_F(PeriodicApp, TableCursorWrapsAndReachesTheMarkers) {
    open_table();
    png("table");
    EXPECT_EQ(cursor_element(), 1) << "the table starts on hydrogen";
    EXPECT_EQ(panel_number(typed("LEFT")), 118) << "left on hydrogen: oganesson";
    EXPECT_EQ(panel_number(typed("RIGHT")), 1) << "right on oganesson: hydrogen";
    EXPECT_EQ(panel_number(typed("DOWN DOWN DOWN RIGHT RIGHT")), 21);
    const std::vector<Drawn> marker = typed("UP");
    EXPECT_TRUE(has(marker, "No.89~103")) << "up on scandium: the actinoid marker";
    EXPECT_TRUE(has(marker, "Acti."));
    // EXE on L* goes to lanthanum, another EXE opens its page.
    EXPECT_TRUE(has(typed("UP"), "Lant."));
    EXPECT_EQ(panel_number(typed("EXE")), 57);
    EXPECT_EQ(detail_head(typed("EXE")), "57 La");
    png("detail_la");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(cursor_element(), 57);
}

TEST_F(PeriodicApp, GroupHighlightAndItsLegend) {
    open_table();
    // RESET without a highlight leaves the screen as it is.
    const std::vector<uint16_t> plain = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_TRUE(headless_snapshot(*calc) == plain);
    // A blank spot of the fluorine cell (group 17, period 2) and of the oxygen cell beside it.
    const int fy = 24 + 30 + 13;
    const uint16_t fluorine = calc->pixel(20 * 17 + 2 + 17, fy);
    const uint16_t oxygen = calc->pixel(20 * 16 + 2 + 17, fy);
    const std::vector<Drawn> drawn = typed("F1 F4");
    png("table_halogens");
    EXPECT_NE(calc->pixel(20 * 17 + 2 + 17, fy), fluorine) << "the halogens take their colour";
    EXPECT_EQ(calc->pixel(20 * 16 + 2 + 17, fy), oxygen) << "oxygen is no halogen";
    const Drawn* legend = find(drawn, ":Halogens");
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->note.x, 24);
    EXPECT_EQ(legend->note.y, 155);
    EXPECT_EQ(calc->pixel(4, 24 + 155), 0xDEFB) << "the legend's box";
    EXPECT_TRUE(black(calc->pixel(100, 24 + 160))) << "the legend row is black";
    // Each group's legend name.
    const struct {
        const char* keys;
        const char* legend;
    } groups[] = {{"F1", ":Transition"},
                  {"F2", ":Alkali Metals"},
                  {"F3", ":Alkaline Earth Metal"},
                  {"F5", ":Noble Gases"},
                  {"F6", ":Rare Earth"}};
    for (const auto& g : groups) EXPECT_TRUE(has(typed(g.keys), g.legend)) << g.keys;
    png("table_rare_earths");
    ASSERT_TRUE(calc->type("EXIT F2"));  // back to the top menu, highlight off
    EXPECT_TRUE(headless_snapshot(*calc) == plain);
}

// ---- Large view and series zoom --------------------------------------------------------------

TEST_F(PeriodicApp, LargeViewOnOganessonShowsItsCorner) {
    open_table();
    const std::vector<Drawn> drawn = typed("LEFT F4");
    png("large_og");
    for (int g = 12; g <= 18; ++g) {
        const Drawn* d = find(drawn, std::to_string(g));
        ASSERT_NE(d, nullptr) << "group " << g;
        EXPECT_EQ(d->note.x, 48 * (g - 11) + 12);
        EXPECT_EQ(d->note.y, 4);
    }
    for (int p = 2; p <= 7; ++p) {
        const Drawn* d = find(drawn, " " + std::to_string(p));
        ASSERT_NE(d, nullptr) << "period " << p;
        EXPECT_EQ(d->note.y, 24 * (p - 1) + 4);
    }
    EXPECT_FALSE(has(drawn, " 1"));
    EXPECT_FALSE(has(drawn, "11"));
    // The cursor frame on Og's cell (column 7, row 6 of the window): white.
    EXPECT_EQ(calc->pixel(48 * 7, 24 + 24 * 6), 0xFFFF);
    EXPECT_EQ(detail_head(typed("EXE")), "118 Og");
    // NORMAL back to the table, the cursor where it was.
    ASSERT_TRUE(calc->type("EXIT F4"));
    EXPECT_EQ(cursor_element(), 118);
}

TEST_F(PeriodicApp, LargeViewEdges) {
    open_table();
    ASSERT_TRUE(calc->type("F4 LEFT"));  // left on hydrogen does not move
    EXPECT_EQ(detail_head(typed("EXE")), "1 H");
    // Right on helium (group 18) goes to lithium and the window back to groups 1-7.
    const std::vector<Drawn> drawn = typed("EXIT RIGHT RIGHT");
    EXPECT_TRUE(has(drawn, "1"));
    EXPECT_TRUE(has(drawn, "7"));
    EXPECT_FALSE(has(drawn, "8"));
    EXPECT_EQ(detail_head(typed("EXE")), "3 Li");
    // The marker cell opens the series zoom; NORMAL there ends the large view too.
    ASSERT_TRUE(calc->type("EXIT DOWN DOWN DOWN DOWN RIGHT RIGHT EXE"));
    png("zoom_from_large");
    ASSERT_TRUE(calc->type("F4"));
    EXPECT_TRUE(has(typed("7"), "Lant.")) << "back on the table, the cursor on L*";
}

TEST_F(PeriodicApp, SeriesZoomOfTheActinoids) {
    open_table();
    ASSERT_TRUE(calc->type("F5 F3 8 9 EXE EXIT"));  // actinium: (9, 4)
    ASSERT_EQ(cursor_element(), 89);
    ASSERT_TRUE(calc->type("F4"));
    png("zoom_actinoids");
    // Right on the fifth cell of the first row: the first cell of the second row (plutonium).
    EXPECT_EQ(detail_head(typed("RIGHT RIGHT RIGHT RIGHT RIGHT EXE")), "94 Pu");
    // Down on the third row does nothing; nobelium is the fourth cell of the third row.
    ASSERT_TRUE(calc->type("EXIT DOWN DOWN DOWN RIGHT RIGHT RIGHT"));
    EXPECT_EQ(detail_head(typed("EXE")), "102 No");
    ASSERT_TRUE(calc->type("EXIT F4"));  // NORMAL: the table's cursor on nobelium (9, 17)
    EXPECT_EQ(cursor_element(), 102);
    EXPECT_EQ(panel_number(typed("RIGHT")), 103) << "column 17 of row 9";
}

// ---- Detail page
// ---------------------------------------------------------------------------------

TEST_F(PeriodicApp, DetailPageOfIron) {
    open_table();
    const std::vector<Drawn> page = typed("F5 F3 2 6 EXE EXE");
    png("detail_fe");
    EXPECT_EQ(detail_head(page), "26 Fe");
    EXPECT_TRUE(has(page, "Iron"));
    EXPECT_TRUE(has(page, "Metal/Trans Ele"));
    EXPECT_TRUE(has(page, "Used in steel tower structures."));
    EXPECT_EQ(joined(page, 78),
              "[Ar]3d\xE5\xC6"
              "4s\xE5\xC2");
    EXPECT_TRUE(has(page, "55.845"));
}

TEST_F(PeriodicApp, WeightTypedOnTechnetiumIsKeptAndExported) {
    open_table();
    ASSERT_TRUE(calc->type("F5 F3 4 3 EXE EXE"));
    // STORE before any change: [97] goes into M as 97 (7 gives M without ALPHA).
    ASSERT_TRUE(calc->type("F2 7 EXE"));
    CalcValue m{};
    ASSERT_EQ(mcs_alpha_fetch(m, 'M'), MCS_OK);
    BcdNumber stored{};
    std::memcpy(stored.bytes, m.bytes, sizeof stored.bytes);
    const BcdNumber ninety_seven = number_stored_from_text("97");
    EXPECT_EQ(std::memcmp(stored.bytes, ninety_seven.bytes, sizeof stored.bytes), 0);
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 0u) << "nothing was changed";
    // Typing 2 opens the edit with 2; EXIT leaves the weight and stays on the page.
    ASSERT_TRUE(calc->type("5 EXIT"));
    EXPECT_TRUE(has(typed("F3"), "[97]"));
    const std::vector<Drawn> edited = typed("2 EXE");
    png("detail_tc_edited");
    EXPECT_TRUE(has(edited, "[2]"));
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 2368u) << "the first change makes the whole item";
    ElementRecord r{};
    ASSERT_EQ(elem_record_get(r, 43, 1), 1);
    EXPECT_STREQ(r.user.weight, "2");
    // The table's panel shows the new weight.
    EXPECT_TRUE(has(typed("EXIT EXIT"), "[2]"));
    // And the export writes it.
    ASSERT_TRUE(calc->type("F3 F1 4 DIVIDE EXE"));  // sheet "PT"
    BcdNumber d43{};
    ASSERT_EQ(sheet_cell_value_get("PT", 43, d43, 4), 1);
    const BcdNumber two = number_stored_from_text("2");
    EXPECT_EQ(std::memcmp(d43.bytes, two.bytes, sizeof two.bytes), 0);
}

// The first and the last element: the last one's record ends the item, so its write ends
// exactly at the item's end.
TEST_F(PeriodicApp, WeightAndBracketsOfTheFirstAndLastElement) {
    open_table();
    for (const auto& [n, digits] : {std::pair{1, "1"}, std::pair{ELEMENT_COUNT, "1 1 8"}}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(calc->type(std::string("F5 F3 ") + digits + " EXE EXE"));
        const std::vector<Drawn> edited = typed("3 0 0 EXE");
        if (n == ELEMENT_COUNT) png("detail_og_edited");
        EXPECT_FALSE(shows(edited, "Memory ERROR"));
        EXPECT_TRUE(shows(edited, "300"));
        ElementRecord r{};
        ASSERT_EQ(elem_record_get(r, n, 1), 1);
        EXPECT_STREQ(r.user.weight, "300");
        const std::vector<Drawn> bracketed = typed("F6");
        if (n == ELEMENT_COUNT) png("detail_og_bracketed");
        EXPECT_FALSE(shows(bracketed, "Memory ERROR"));
        ASSERT_EQ(elem_record_get(r, n, 1), 1);
        // Oganesson's weight comes in brackets, hydrogen's without.
        EXPECT_NE(r.user.kind_flags & ELEM_BRACKETS,
                  elem_builtin(n).user.kind_flags & ELEM_BRACKETS);
        const std::vector<Drawn> reset = typed("F6 F3");
        EXPECT_FALSE(shows(reset, "Memory ERROR"));
        ASSERT_EQ(elem_record_get(r, n, 1), 1);
        EXPECT_EQ(std::memcmp(&r, &elem_builtin(n), sizeof r), 0);
        ASSERT_TRUE(calc->type("EXIT"));
    }
}

TEST_F(PeriodicApp, DetailPageResetBracketsAndRefusedTexts) {
    open_table();
    ASSERT_TRUE(calc->type("EXE"));  // hydrogen
    const std::vector<uint16_t> first = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("F3"));  // INITIAL on an element never changed
    EXPECT_TRUE(headless_snapshot(*calc) == first);
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 0u);
    // F6 twice: the display as at first, but "Periodic" stays behind.
    EXPECT_TRUE(has(typed("F6"), "[1.008]"));
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_TRUE(headless_snapshot(*calc) == first);
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 2368u);
    // A text that does not evaluate: its error box, and the edit goes on at the fault.
    const std::vector<Drawn> refused = typed("1 POINT POINT 2 EXE");
    png("detail_refused_weight");
    EXPECT_TRUE(shows(refused, "Syntax ERROR"));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    ElementRecord r{};
    ASSERT_EQ(elem_record_get(r, 1, 1), 1);
    EXPECT_STREQ(r.user.weight, "1.008");
    // A changed weight goes back with INITIAL.
    ASSERT_TRUE(calc->type("1 POINT 0 1 EXE"));
    ASSERT_EQ(elem_record_get(r, 1, 1), 1);
    EXPECT_STREQ(r.user.weight, "1.01");
    EXPECT_TRUE(has(typed("F3"), "1.008"));
    // F3 on the table's ALL menu: every weight back after the question.
    ASSERT_TRUE(calc->type("1 EXE EXIT F3 F2"));
    png("reset_all_question");
    ASSERT_TRUE(calc->type("F6"));  // No
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 2368u);
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 0u);
}

TEST_F(PeriodicApp, DamagedItemsAreReportedAndTheBuiltInValuesShown) {
    // "Periodic" and a constants category of this version, both cut short: what the person
    // typed into them cannot be read back.
    const char bytes[12] = {'V', 'e', 'r', '1', '.', '1', ' ', '\0'};
    (void)mcs_folder_create(FOLDER_ELEMORA, nullptr);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME, sizeof bytes, bytes),
              MCS_OK);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_ELEMORA, "Atomic", sizeof bytes, bytes), MCS_OK);
    text_audit_start();
    open();
    text_audit_stop();
    png("damaged_items_box");
    EXPECT_TRUE(shows(notes(), "Data ERROR"));
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 0u) << "the damaged items are gone";
    EXPECT_EQ(item_size("Atomic"), 0u);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(has(typed("EXE EXE"), "1.008")) << "hydrogen's built-in weight";
    // A whole item of this version is kept by the check at the start.
    ASSERT_TRUE(calc->type("2 EXE"));
    ASSERT_EQ(item_size(PERIODIC_ITEM_NAME), 2368u);
    EXPECT_EQ(elem_weights_discard_damaged(), 0);
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 2368u);
}

TEST_F(PeriodicApp, NoRoomForTheWeightsItem) {
    open_table();
    ASSERT_TRUE(calc->type("EXE"));
    fill_main_memory();
    const std::vector<Drawn> drawn = typed("3 EXE");
    png("detail_memory_error");
    EXPECT_TRUE(shows(drawn, "Memory ERROR"));
    const std::vector<Drawn> after = typed("EXIT");
    EXPECT_TRUE(has(after, "1.008")) << "the page shows what is stored";
    EXPECT_EQ(item_size(PERIODIC_ITEM_NAME), 0u);
}

// ---- Search
// ---------------------------------------------------------------------------------------

TEST_F(PeriodicApp, SymbolSearchForCInItsOrder) {
    open_table();
    const int expected[] = {6, 17, 20, 24, 27, 29, 48, 55, 58, 96, 98, 112};
    const std::vector<Drawn> first = typed("F5 F2 LN");
    png("search_symbol_c");
    EXPECT_TRUE(has(first, "Cr"));
    EXPECT_FALSE(has(first, "Co")) << "four matches a page";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    for (int i = 0; i <= 12; ++i) {
        std::string keys = "F5 F2 LN ";
        for (int k = 0; k < i; ++k) keys += "DOWN ";
        ASSERT_TRUE(calc->type(keys + "EXE EXIT"));
        EXPECT_EQ(cursor_element(), expected[i % 12]) << i << " down (12: down on Cn wraps)";
    }
    // Up on the first match goes to the last.
    ASSERT_TRUE(calc->type("F5 F2 LN UP EXE EXIT"));
    EXPECT_EQ(cursor_element(), 112);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE) << "the ALPHA lock ends with the search";
}

TEST_F(PeriodicApp, WeightSearchWithItsAlias) {
    open_table();
    const int expected[] = {8, 66, 67, 68, 69};
    for (int i = 0; i < 5; ++i) {
        std::string keys = "F5 F4 1 6 ";
        for (int k = 0; k < i; ++k) keys += "DOWN ";
        ASSERT_TRUE(calc->type(keys + "EXE EXIT"));
        EXPECT_EQ(cursor_element(), expected[i]) << i;
    }
    ASSERT_TRUE(calc->type("F5 F4 1 6 DOWN DOWN DOWN DOWN DOWN EXE EXIT"));
    EXPECT_EQ(cursor_element(), 8) << "five matches";
}

TEST_F(PeriodicApp, NameSearchReadsThePlainForm) {
    ASSERT_EQ(msg_select_language(MSG_LANG_SPANISH), 1);
    open_table();
    ASSERT_TRUE(calc->type("RIGHT"));
    // HIDROGENO, although the shown name is "Hidrógeno".
    ASSERT_TRUE(calc->type("F5 F1 FD LPAREN SIN 6 9 FRAC COS 8 9"));
    png("search_name_es");
    ASSERT_TRUE(calc->type("EXE EXIT"));
    EXPECT_EQ(cursor_element(), 1);
    // Lower-case letters are not taken: "he" leaves the text empty, whose first match is H.
    ASSERT_TRUE(calc->type("RIGHT F5 F1"));
    (void)typed_chars({'h', 'e'});
    ASSERT_TRUE(calc->type("EXE EXIT"));
    EXPECT_EQ(cursor_element(), 1);
}

TEST_F(PeriodicApp, NumberSearchOutOfRangeLeavesTheCursor) {
    open_table();
    ASSERT_TRUE(calc->type("RIGHT"));
    for (const char* keys : {"F5 F3 0 EXE", "F5 F3 1 1 9 EXE", "F5 F3 5 EXIT"}) {
        ASSERT_TRUE(calc->type(std::string(keys) + " EXIT"));
        EXPECT_EQ(cursor_element(), 2) << keys;
    }
    ASSERT_TRUE(calc->type("F5 F3 7 9 EXE EXIT"));
    EXPECT_EQ(cursor_element(), 79);
    ASSERT_TRUE(calc->type("F5 F3 6 2 EXE EXIT"));
    EXPECT_EQ(cursor_element(), 62) << "a lanthanoid lands in its row";
    EXPECT_EQ(panel_number(typed("DOWN")), 94) << "row 8 column 9, below it plutonium";
}

// ---- Export
// ---------------------------------------------------------------------------------------

std::string text_cell(const char* sheet, int column, int row) {
    const uint8_t* t = sheet_cell_string_fetch(column, sheet, row);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
}
bool value_cell(const char* sheet, int column, int row, const char* expected) {
    BcdNumber v{};
    if (sheet_cell_value_get(sheet, row, v, column) != 1) return false;
    const BcdNumber e = number_stored_from_text(expected);
    return std::memcmp(v.bytes, e.bytes, sizeof v.bytes) == 0;
}

TEST_F(PeriodicApp, ExportWritesOneRowAnElementAndKeepsTheCurrentSheet) {
    char current[9] = "MINE";
    ASSERT_EQ(sheet_item_create(current), 1);
    ASSERT_EQ(sheet_current_name_set(current), 1);
    open_table();
    ASSERT_TRUE(calc->type("EXE 1 POINT 0 1 EXE EXIT"));  // hydrogen's weight 1.01
    const std::vector<Drawn> screen = typed("F3 F1");
    png("export_name");
    EXPECT_TRUE(has(screen, "Store In Spread Sheet"));
    ASSERT_TRUE(calc->type("4 DIVIDE EXE"));  // "PT" in ALPHA lock
    EXPECT_EQ(sheet_item_state("PT"), 0);
    EXPECT_TRUE(value_cell("PT", 1, 1, "1"));
    EXPECT_EQ(text_cell("PT", 2, 1), "\"H");
    EXPECT_EQ(text_cell("PT", 3, 1), "\"1s");
    EXPECT_TRUE(value_cell("PT", 4, 1, "1.01")) << "the user's weight";
    EXPECT_TRUE(value_cell("PT", 4, 26, "55.845"));
    EXPECT_EQ(text_cell("PT", 3, 26),
              "\"[Ar]3d\xE5\xC6"
              "4s\xE5\xC2");
    EXPECT_TRUE(value_cell("PT", 1, 118, "118"));
    EXPECT_EQ(text_cell("PT", 2, 118), "\"Og");
    EXPECT_EQ(text_cell("PT", 3, 118), "<none>") << "no configuration for 118";
    EXPECT_TRUE(value_cell("PT", 4, 118, "294"));
    EXPECT_EQ(sheet_column_last_value_row(1, "PT"), 118);
    char now[9] = {};
    sheet_current_name(now);
    EXPECT_STREQ(now, "MINE") << "the spreadsheet's current sheet is as before";
    // Twice to the same name: the overwrite question; No goes back with the name still typed.
    const std::vector<Drawn> again = typed("EXIT F3 F1 4 DIVIDE EXE");
    png("export_overwrite");
    EXPECT_TRUE(has(again, "[PT]"));
    EXPECT_TRUE(has(typed("F6"), "Store In Spread Sheet"));
    // EXE ended the ALPHA lock; No puts back the lock the name was typed in.
    EXPECT_EQ(system_state.shift_state, KEY_STATE_ALPHA_LOCK);
    ASSERT_TRUE(calc->type("EXE F1"));  // the name still there: the question again, Yes
    EXPECT_TRUE(value_cell("PT", 4, 1, "1.01"));
    EXPECT_EQ(launcher_app_message(), kMsgElemora);
    // The spreadsheet opens the sheet that was current.
    ASSERT_TRUE(calc->type("MENU"));
    goto_app(1673);
    png("export_spreadsheet");
    EXPECT_STREQ(sheet_current.name, "MINE");
}

TEST_F(PeriodicApp, ExportWithoutRoomShowsMemoryError) {
    open_table();
    ASSERT_TRUE(calc->type("F3 F1 4 DIVIDE"));
    fill_main_memory();
    const std::vector<Drawn> drawn = typed("EXE");
    EXPECT_TRUE(shows(drawn, "Memory ERROR"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(sheet_item_state("PT"), 1) << "no sheet is left behind";
}

}  // namespace

namespace {

// Random keys inside the add-in (MENU and AC/ON left out, so that it is never left and never
// switched off), with a fixed seed: every key is answered and the add-in keeps running.
TEST_F(PeriodicApp, RandomKeysAreAllAnswered) {
    open();
    size_t count = 0;
    const KeyName* names = key_name_table(&count);
    std::vector<std::string> keys;
    for (size_t i = 0; i < count; ++i) {
        const std::string name = names[i].name;
        if (name != "MENU" && name != "ACON") keys.push_back(name);
    }
    std::mt19937 random(1088);
    for (int batch = 0; batch < 30; ++batch) {
        std::string typed;
        for (int k = 0; k < 60; ++k) typed += keys[random() % keys.size()] + " ";
        ASSERT_TRUE(calc->type(typed)) << "batch " << batch << ": " << typed;
        ASSERT_EQ(launcher_app_message(), kMsgElemora) << "batch " << batch << ": " << typed;
    }
}

}  // namespace
