// The program editor's own function-key menus (application menu ids 20 to 107): the base menus
// of RUN and Base-N programs, SYMBOL, the Base-N commands, the MENU tree of the other
// applications' setting and mode commands, the SETUP tree, and the menus of the search. Token
// items show the token's display text as their label.
#include "apps/program/app/prog_editor.h"
#include "base/key_codes.h"
#include "sysui/menu_tree.h"

using namespace menu_tree;

namespace {

// A token item labelled with the token's display text.
constexpr FkeyMenuItem T(int32_t code) {
    // Passing FKEY_LABEL_TOKEN in place of a message number is what makes the key show the token's
    // own text, so only the code has to be given. T(0x7F51) in the STAT menu therefore carries no
    // label number, while tok(398, 0x27) in the SYMBOL menu names message 398 as its label.
    // One-byte codes such as 0xDA and two-byte codes such as 0xF7CC pass through the same
    // parameter, so a caller makes no distinction between them. The function is constexpr because
    // its results initialise the constexpr table below.
    return tok(FKEY_LABEL_TOKEN, code);
}

// Each row is a menu id followed by six items for the six function keys, with kNone holding an
// empty place so that later items keep their position: GRAPH (27) leaves its second place empty
// and still has menu 44 on the third. Rows refer to each other by id, not by position, so their
// order is free. A page item in the sixth place leads to the next page and the last page leads
// back, as in 32, 33, 34, 35, 36, 32. A new page must be linked from its predecessor and lead on
// to its successor, or the ring breaks.
constexpr FkeyMenuRow kMenus[] = {
    // Base menus: RUN (20) and Base-N (52) programs; SYMBOL (21).
    row(PROG_MENU_RUN_BASE, ctrl(393, PROG_EDIT_CMD_TOP), ctrl(394, PROG_EDIT_CMD_BOTTOM),
        ctrl(391, PROG_EDIT_CMD_SEARCH), open(396, 22), ctrl(775, PROG_EDIT_CMD_CASE),
        ctrl(673, PROG_EDIT_CMD_CHAR)),
    row(PROG_MENU_SYMBOL, tok(398, 0x27), tok(399, 0x22), tok(400, 0x7E), tok(401, 0x2A),
        tok(402, 0x2F), tok(403, 0x23)),
    row(PROG_MENU_BASEN_BASE, ctrl(393, PROG_EDIT_CMD_TOP), ctrl(394, PROG_EDIT_CMD_BOTTOM),
        ctrl(391, PROG_EDIT_CMD_SEARCH), open(396, 53), ctrl(775, PROG_EDIT_CMD_CASE),
        open(397, PROG_MENU_SYMBOL)),
    // Base-N: MENU, the number prefixes, the logic operators, the display conversions.
    row(53, open(330, 54), open(331, 55), open(512, 37), kNone, kNone, kNone),
    row(54, tok(332, 0x94), tok(333, 0x84), tok(334, 0xB4), tok(335, 0xA4), kNone, kNone),
    row(55, tok(336, 0xB7), tok(256, 0xA7), tok(337, 0xBA), tok(338, 0xAA), tok(339, 0x9A),
        tok(340, 0x8A)),
    row(37, tok(676, 0xF901), tok(677, 0xF902), tok(678, 0xF903), tok(679, 0xF904), kNone, kNone),
    // The search: input (RUN 81, Base-N 88) and search-next (87).
    row(PROG_MENU_SEARCH_RUN, kNone, kNone, kNone, kNone, ctrl(775, PROG_EDIT_CMD_CASE),
        ctrl(673, PROG_EDIT_CMD_CHAR)),
    row(PROG_MENU_SEARCH_BASEN, kNone, kNone, kNone, kNone, ctrl(775, PROG_EDIT_CMD_CASE),
        open(397, PROG_MENU_SYMBOL)),
    row(PROG_MENU_SEARCH_NEXT, ctrl(391, PROG_EDIT_CMD_SEARCH_NEXT), kNone, kNone, kNone, kNone,
        kNone),

    // MENU (RUN programs): STAT, MAT, LIST, GRAPH, DYNA; TABLE, RECURSION.
    row(22, open(181, 24), open(179, 25), open(178, 26), open(1, 27), open(415, 28), page(23)),
    row(23, open(416, 29), open(417, 30), kNone, kNone, kNone, page(22)),
    // STAT.
    row(24, open(759, 31), open(1, 32), T(0x7F51), open(57, 38), open(5, 90), open(2, 40)),
    row(31, T(0xF7CC), T(0xF7DC), kNone, kNone, kNone, kNone),
    row(32, T(0xF74A), T(0xF74B), T(0xF74C), T(0xF750), T(0xF751), page(33)),
    row(33, T(0xF752), T(0xF753), T(0xF73C), T(0xF755), T(0xF756), page(34)),
    row(34, T(0xF757), T(0xF758), T(0xF759), T(0xF75A), T(0xF75B), page(35)),
    row(35, T(0xF75C), open(1064, 89), T(0xF75E), T(0xF733), T(0xF732), page(36)),
    row(36, T(0xF735), T(0xF73A), kNone, kNone, kNone, page(32)),
    row(89, T(0xF75D), T(0xF77E), kNone, kNone, kNone, kNone),
    row(38, open(419, 39), open(1066, 99), open(1067, 100), T(0xF928), open(1153, 107), kNone),
    row(39, T(0xF74D), T(0xF74E), T(0xF74F), kNone, kNone, kNone),
    row(99, T(0xF929), T(0xF92A), kNone, kNone, kNone, kNone),
    row(100, T(0xF799), T(0xF79A), kNone, kNone, kNone, kNone),
    row(107, T(0xF975), T(0xF97E), T(0xF976), T(0xF977), T(0xF978), T(0xF979)),
    row(90, T(0xF924), T(0xF925), T(0xF926), T(0xF927), kNone, kNone),
    row(40, T(0xF740), T(0xF741), kNone, kNone, kNone, page(41)),
    row(41, open(580, 101), T(0xF743), T(0xF744), T(0xF745), T(0xF746), page(42)),
    row(42, T(0xF747), open(1064, 102), T(0xF749), T(0xF734), T(0xF736), page(40)),
    row(101, T(0xF742), T(0xF71B), kNone, kNone, kNone, kNone),
    row(102, T(0xF748), T(0xF75F), kNone, kNone, kNone, kNone),
    // MAT, LIST.
    row(25, T(0x7F45), T(0x7F42), T(0x7F43), T(0x7F44), kNone, kNone),
    row(26, T(0xF7B0), T(0xF7B1), kNone, kNone, kNone, kNone),
    // GRAPH.
    row(27, open(15, 43), kNone, open(57, 44), open(305, 46), open(59, 47), T(0xF998)),
    row(43, T(0xF7C8), T(0xF7D8), kNone, kNone, kNone, kNone),
    row(44, T(0xF763), T(0xF764), T(0xF765), T(0xF767), kNone, page(45)),
    row(45, T(0xF76A), T(0xF76B), T(0xF76C), T(0xF76D), kNone, page(91)),
    row(91, T(0xF768), T(0xF769), T(0xF76E), T(0xF76F), kNone, page(44)),
    row(46, T(0xF72B), T(0xF72C), T(0xF72D), T(0xF73F), T(0xF9F5), kNone),
    row(47, T(0xF795), T(0xF796), kNone, kNone, kNone, kNone),
    // DYNA, TABLE.
    row(28, T(0xF7CA), T(0xF7DA), T(0xF780), open(57, 48), kNone, T(0xF998)),
    row(48, T(0xF763), T(0xF764), T(0xF765), kNone, kNone, kNone),
    row(29, T(0xF7C9), T(0xF7D9), open(57, 48), open(305, 46), kNone, T(0xF998)),
    // RECURSION.
    row(30, open(292, 49), kNone, open(57, 50), open(310, 51), open(134, 82), T(0xF998)),
    row(49, T(0xF7CB), T(0xF7DB), T(0xF72B), T(0xF72C), T(0xF72D), page(106)),
    row(106, T(0xF73F), T(0xF9F5), kNone, kNone, kNone, page(49)),
    row(50, T(0xF790), T(0xF791), T(0xF792), kNone, kNone, kNone),
    row(51, T(0x7FA3), T(0x7FA0), T(0x7FA1), T(0x7FA2), T(0x7FA7), page(83)),
    row(83, T(0x7FA8), T(0x7FA9), T(0xF912), T(0xF913), T(0xF914), page(92)),
    row(92, T(0x7F8C), T(0x7FB5), T(0x7FB9), T(0x7F8D), T(0x7FB6), page(93)),
    row(93, T(0x7FBA), T(0x7F8E), T(0x7FB7), T(0x7FBB), kNone, page(51)),
    row(82, T(0xF910), T(0xF911), kNone, kNone, kNone, kNone),
    // The V-Window commands (registered with the others; no menu of the editor opens it).
    row(56, T(0xEB), T(0xF797), T(0xF798), kNone, kNone, kNone),

    // SETUP of a RUN program: six pages of setting groups.
    row(PROG_MENU_SETUP_RUN, open(145, 61), open(754, 62), open(755, 63), open(756, 64),
        open(757, 65), page(58)),
    row(58, open(512, 66), open(758, 67), open(759, 68), open(760, 69), open(689, 70), page(59)),
    row(59, open(761, 71), open(320, 72), open(762, 73), open(178, 74), open(763, 75), page(60)),
    row(60, open(764, 76), open(765, 78), open(766, 79), open(180, 84), open(293, 98), page(85)),
    row(85, open(119, 86), open(351, 94), open(363, 95), open(365, 96), open(736, 97), page(103)),
    row(103, open(1090, 104), open(1091, 105), T(0xF999), kNone, kNone, page(PROG_MENU_SETUP_RUN)),
    row(61, T(0xDA), T(0xDB), T(0xDC), kNone, kNone, kNone),
    row(62, T(0xF7C3), T(0xF7D3), kNone, kNone, kNone, kNone),
    row(63, T(0xF77D), T(0xF77A), T(0xF77C), kNone, kNone, kNone),
    row(64, T(0xF7C2), T(0xF7D2), T(0xF99A), kNone, kNone, kNone),
    row(65, T(0xF7C4), T(0xF7D4), kNone, kNone, kNone, kNone),
    row(66, T(0xE3), T(0xE4), T(0xD9), open(275, 77), kNone, kNone),
    row(77, T(0xF90B), T(0xF90C), T(0xDD), kNone, kNone, kNone),
    row(67, T(0xF71C), T(0xF71D), T(0xF71E), T(0xF71F), T(0xF9F4), kNone),
    row(68, T(0xF770), T(0xF771), kNone, kNone, kNone, kNone),
    row(69, T(0xF7C5), T(0xF7D5), kNone, kNone, kNone, kNone),
    row(70, T(0xF778), T(0xF779), ctrl(945, KEY_CMD_PICTURE_OPEN), kNone, kNone, kNone),
    row(71, T(0xF7C0), T(0xF7D0), kNone, kNone, kNone, kNone),
    row(72, T(0xF7C1), T(0xF7D1), kNone, kNone, kNone, kNone),
    row(73, T(0xF760), T(0xF761), kNone, kNone, kNone, kNone),
    row(74, T(0xF91C), kNone, kNone, kNone, kNone, kNone),
    row(75, T(0xF7C6), T(0xF7D6), kNone, kNone, kNone, kNone),
    row(76, T(0xF788), T(0xF91D), kNone, kNone, kNone, kNone),
    row(78, T(0xF7C7), T(0xF7D7), kNone, kNone, kNone, kNone),
    row(79, T(0xF776), T(0xF777), kNone, kNone, kNone, kNone),
    row(84, T(0xF908), T(0xF909), T(0xF90A), kNone, kNone, kNone),
    row(98, T(0xF7CE), T(0xF7CD), kNone, kNone, kNone, kNone),
    row(86, T(0xF7BE), T(0xF7BF), kNone, kNone, kNone, kNone),
    row(94, T(0xF9B9), T(0xF9BA), kNone, kNone, kNone, kNone),
    row(95, T(0xF9B6), T(0xF9B5), kNone, kNone, kNone, kNone),
    row(96, T(0xF9BB), T(0xF9BC), kNone, kNone, kNone, kNone),
    row(97, T(0xF919), T(0xF92B), kNone, kNone, kNone, kNone),
    row(104, T(0xF730), T(0xF731), kNone, kNone, kNone, kNone),
    row(105, T(0xF787), T(0xF789), kNone, kNone, kNone, kNone),
    // SETUP of a Base-N program: the number systems.
    row(PROG_MENU_SETUP_BASEN, tok(353, 0xD4), tok(354, 0xD5), tok(355, 0xD6), tok(356, 0xD7),
        kNone, kNone),
};

}  // namespace

// Hands the whole table over in one pass. Nothing is built at run time, and a second call would
// pass the same ids and addresses again. Because links are ids, a menu may be registered before
// the menus it opens: 22 comes before 24, and 24 before 31. Followed through the table, the first
// item of 22 names 24, the first item of 24 names 31, and 31 holds the tokens 0xF7CC and 0xF7DC.
// Some rows have more than one parent, such as 46, opened from 27 and 29, so a change to one shows
// in both places.
void prog_editor_register_menus() {
    // The loop variable has to be a reference. With it, &r.menu is the address of the entry inside
    // kMenus, which has static storage and lasts as long as the program. A by-value loop variable
    // would give the address of a copy that ends with its iteration. The id is passed beside the
    // menu and is not an index into the table: row 37 follows row 55, and row 89 stands between 36
    // and 38. Each id must therefore stay unique, since two rows with one id would register two
    // different menus under it.
    for (const FkeyMenuRow& r : kMenus) fkey_register_menu(r.id, &r.menu);
}
