// The layout of family variants, and the PRGM, VARS, CLIP and ALPHA families.
#include "sysui/menu_families.h"

#include <cstring>

#include "base/key_codes.h"
#include "sysui/menu_tree.h"

using namespace menu_tree;

// ---- Layout -----------------------------------------------------------------------------------

namespace {

// Builds the function-key menus of a family from constant row tables. A setter picks a variant by
// its word; fkey_build_variant records the word, has the base rows and then the overriding pieces
// copied into the family's static storage, filters the copies and registers them. Each copy goes
// through lay_row, which turns a menu id into a slot, drops ids outside the family and lets a
// later row replace an earlier one. Storage is shared by all words of a family, so choosing
// another word rewrites menus in place. CLIP and ALPHA, with one menu each, skip the layout step.
void lay_row(const FkeyMenuRow& row, int32_t first, FkeyMenu* storage, bool* laid_out,
             int32_t capacity, int32_t* count) {
    // Slots are relative to the family's first id: with first 267, menu 270 goes to slot 3.
    const int32_t i = row.id - first;
    if (i < 0 || i >= capacity) return;
    storage[i] = row.menu;
    // Counted before the flag is set, so a piece that replaces a base row does not count its slot
    // twice.
    if (!laid_out[i]) ++*count;
    laid_out[i] = true;
}

}  // namespace

// Returns the number of distinct slots filled, not of rows read. Storage itself is not cleared, so
// a slot whose flag stays false may still hold a menu of an earlier layout; callers have to go by
// laid_out.
int32_t fkey_lay_out_variant(const FkeyMenuVariant& variant, int32_t first, FkeyMenu* storage,
                             bool* laid_out, int32_t capacity) {
    int32_t count = 0;
    for (int32_t i = 0; i < capacity; ++i) laid_out[i] = false;
    for (int32_t r = 0; r < variant.base.count; ++r) {
        const FkeyMenuRow& row = variant.base.rows[r];
        // This ends the loop instead of skipping one row, so base rows have to be in ascending id
        // order. A row placed after a larger id than base_last would be lost even if its own id is
        // small enough.
        if (row.id > variant.base_last) break;
        lay_row(row, first, storage, laid_out, capacity, &count);
    }
    // Pieces come after the base because the last row laid for an id wins. They are not cut off at
    // base_last, so a piece can also add menus beyond it.
    for (const FkeyMenuRows& piece : variant.pieces) {
        for (int32_t r = 0; r < piece.count; ++r) {
            lay_row(piece.rows[r], first, storage, laid_out, capacity, &count);
        }
    }
    return count;
}

// Makes one variant the current content of a family. The storage must outlive the call, because
// the addresses of its slots are what gets registered.
void fkey_build_variant(int family, int32_t word, const FkeyMenuVariant* variant, int32_t first,
                        FkeyMenu* storage, int32_t capacity, FkeyItemFilter filter) {
    // No variant means the family is switched off: the recorded word becomes 0 whatever word the
    // caller passed, and the family's first menu is registered as null.
    if (variant == nullptr) {
        fkey_set_family_word(family, 0);
        fkey_register_menu(first, nullptr);
        return;
    }
    fkey_set_family_word(family, static_cast<int16_t>(word));
    // Sizes the flag array on the stack, which needs a constant. A family that outgrows this one
    // has to raise the constant, or the clamp below cuts off its last menus.
    constexpr int32_t kMaxMenus = FKEY_OPTN_LAST - FKEY_OPTN_FIRST + 1;  // the largest family
    bool laid_out[kMaxMenus];
    // Has to come before the layout, which writes one flag for each slot of the capacity it is
    // given.
    if (capacity > kMaxMenus) capacity = kMaxMenus;
    fkey_lay_out_variant(*variant, first, storage, laid_out, capacity);
    for (int32_t i = 0; i < capacity; ++i) {
        // Slots without a row are left alone, since their storage may be stale. The Base-N variant
        // of PRGM, for example, fills only 267 to 269, and its menus open nothing beyond those.
        if (!laid_out[i]) continue;
        if (filter != nullptr) {
            // The filter changes the copies in storage, never the constant tables, so the next
            // build starts again from unfiltered rows.
            for (FkeyMenuItem& item : storage[i].items) filter(item);
        }
        fkey_register_menu(first + i, &storage[i]);
    }
}

// ---- PRGM -------------------------------------------------------------------------------------

namespace {

// Word 1: the program editor of programs that are not Base-N programs, and the input command of
// running programs.
constexpr FkeyMenuRow kPrgmFull[] = {
    row(267, open(506, 270), open(507, 273), open(508, 274), tok(509, 0x3F), tok(510, 0xC),
        page(268)),
    row(268, open(511, 275), open(512, 276), open(513, 280), open(514, 281), tok(515, 0x3A),
        page(269)),
    row(269, open(467, 283), kNone, kNone, kNone, kNone, page(267)),
    row(270, tok(516, 0xF700), tok(517, 0xF701), tok(518, 0xF702), tok(519, 0xF703), kNone,
        page(271)),
    row(271, tok(520, 0xF704), tok(521, 0xF705), tok(522, 0xF706), tok(523, 0xF707), kNone,
        page(272)),
    row(272, tok(524, 0xF708), tok(525, 0xF709), tok(526, 0xF70A), tok(527, 0xF70B), kNone,
        page(270)),
    row(273, tok(528, 0xED), tok(529, 0xF70C), tok(530, 0xF70D), tok(531, 0xF70E), kNone, kNone),
    row(274, tok(532, 0xE2), tok(533, 0xEC), tok(534, 0x13), tok(535, 0xE9), tok(536, 0xE8),
        tok(253, 0xF79E)),
    row(275, tok(537, 0xF718), tok(541, 0xF719), tok(162, 0xF71A), tok(200, 0xF91E),
        tok(1270, 0xF93E), kNone),
    row(276, tok(540, 0xF723), tok(541, 0xF720), tok(542, 0xF722), open(543, 277), open(544, 278),
        kNone),
    row(277, tok(545, 0xF72E), tok(546, 0xF724), tok(547, 0xF725), kNone, kNone, kNone),
    row(278, tok(545, 0xF72F), tok(692, 0xF721), tok(747, 0xF72A), tok(748, 0xF726),
        tok(749, 0xF728), page(279)),
    row(279, tok(750, 0xF727), tok(751, 0xF729), kNone, kNone, kNone, page(278)),
    row(280, tok(548, 0x3D), tok(549, 0x11), tok(550, 0x3E), tok(551, 0x3C), tok(552, 0x12),
        tok(553, 0x10)),
    row(281, tok(554, 0xF710), tok(555, 0x7F8F), tok(556, 0xF711), tok(557, 0xF712), kNone,
        page(282)),
    row(282, tok(264, 0xF715), tok(265, 0xF716), tok(266, 0xF713), tok(267, 0xF714), kNone,
        page(281)),
    row(283, tok(371, 0xF930), tok(377, 0xF931), tok(378, 0xF932), tok(379, 0xF933), kNone,
        page(284)),
    row(284, tok(868, 0xF934), tok(869, 0xF935), tok(380, 0xF936), tok(381, 0xF937),
        tok(439, 0xF938), page(285)),
    row(285, tok(382, 0xF939), tok(383, 0xF93A), tok(640, 0xF93B), tok(395, 0xF93C),
        tok(414, 0xF93D), page(283)),
};

// Word 3: the program editor of Base-N programs.
constexpr FkeyMenuRow kPrgmBaseN[] = {
    row(267, tok(528, 0xED), open(508, 268), tok(509, 0x3F), tok(510, 0xC), open(513, 269),
        tok(515, 0x3A)),
    row(268, tok(532, 0xE2), tok(533, 0xEC), tok(534, 0x13), tok(535, 0xE9), tok(536, 0xE8),
        tok(253, 0xF79E)),
    row(269, tok(548, 0x3D), tok(549, 0x11), tok(550, 0x3E), tok(551, 0x3C), tok(552, 0x12),
        tok(553, 0x10)),
};

// Both ends are included, hence the + 1. The count covers the whole id range of the family, even
// for a variant that fills only a few slots.
constexpr int32_t kPrgmCount = FKEY_PRGM_LAST - FKEY_PRGM_FIRST + 1;
// Holds the rows of either program variant, one at a time; it is static because registered menus
// point into it.
FkeyMenu prgm_storage[kPrgmCount];

}  // namespace

// Words other than 1 and 3 select no variant and so switch the family off. With word 1 the pages
// form rings, such as 267 to 268 to 269 and back to 267, so a new page has to be linked in on both
// sides. The result is always 0.
int fkey_set_prgm_menus(int32_t word) {
    // With the family's last id as base_last and no pieces, the table is used as it stands.
    static constexpr FkeyMenuVariant full{rows_of(kPrgmFull), FKEY_PRGM_LAST, {}};
    static constexpr FkeyMenuVariant base_n{rows_of(kPrgmBaseN), FKEY_PRGM_LAST, {}};
    const FkeyMenuVariant* variant = word == 1 ? &full : word == 3 ? &base_n : nullptr;
    fkey_build_variant(FKEY_FAMILY_PRGM, word, variant, FKEY_PRGM_FIRST, prgm_storage, kPrgmCount,
                       nullptr);
    return 0;
}

// ---- VARS -------------------------------------------------------------------------------------

namespace {

// Word 1: the calculation and notebook editors, the table screen and the input command of
// running programs.
constexpr FkeyMenuRow kVars[] = {
    row(195, open(560, 197), open(565, 204), open(181, 205), open(1, 227), open(415, 228),
        page(196)),
    row(196, open(416, 229), open(417, 230), open(575, 238), open(576, 239), tok(268, 0xF93F),
        page(195)),
    row(197, open(580, 198), open(581, 199), open(582, 200), open(583, 201), open(584, 202),
        open(585, 203)),
    row(198, tok(577, 0x7F00), tok(578, 0x7F01), tok(579, 0x7F02), tok(281, 0xF921), kNone, kNone),
    row(199, tok(577, 0x7F04), tok(578, 0x7F05), tok(579, 0x7F06), kNone, kNone, kNone),
    row(200, tok(577, 0x7F08), tok(578, 0x7F09), tok(586, 0x7F0A), kNone, kNone, kNone),
    row(201, tok(577, 0x7F10), tok(578, 0x7F11), tok(579, 0x7F12), tok(281, 0xF922), kNone, kNone),
    row(202, tok(577, 0x7F14), tok(578, 0x7F15), tok(579, 0x7F16), kNone, kNone, kNone),
    row(203, tok(577, 0x7F18), tok(578, 0x7F19), tok(586, 0x7F1A), kNone, kNone, kNone),
    row(204, tok(587, 0x7F0B), tok(588, 0x7F0C), kNone, kNone, kNone, kNone),
    row(205, open(580, 206), open(581, 208), open(1, 210), open(590, 213), open(894, 214),
        open(591, 216)),
    row(206, tok(592, 0xAF), tok(593, 0xC2), tok(594, 0x9F), tok(595, 0x8F), tok(596, 0xC4),
        page(207)),
    row(207, tok(597, 0xC5), tok(598, 0xAE), tok(599, 0xBE), kNone, kNone, page(206)),
    row(208, tok(600, 0xC3), tok(601, 0xCF), tok(602, 0xBF), tok(603, 0xDF), tok(604, 0xC6),
        page(209)),
    row(209, tok(605, 0xC7), tok(606, 0xAD), tok(607, 0xBD), kNone, kNone, page(208)),
    row(210, tok(608, 0xC8), tok(334, 0xC9), tok(609, 0x7F1D), tok(332, 0x7F1E), tok(611, 0x7F1F),
        page(211)),
    row(211, tok(612, 0xCA), tok(875, 0x7FD6), tok(863, 0x7FDD), tok(613, 0x7F76), tok(434, 0x9E),
        page(212)),
    row(212, tok(614, 0x7F77), tok(615, 0x8E), tok(627, 0x7F97), tok(629, 0x7F98), kNone,
        page(210)),
    row(213, tok(616, 0x7F78), tok(617, 0x7F79), tok(618, 0x7F7A), tok(619, 0x7F7B),
        tok(620, 0x7F7C), tok(621, 0x7F7D)),
    row(214, tok(592, 0xAF), tok(593, 0xC2), tok(597, 0xC5), tok(850, 0x7FC0), tok(851, 0x7FC1),
        page(215)),
    row(215, tok(852, 0x7FC2), tok(853, 0x7FC3), tok(895, 0x7FC4), tok(896, 0x7FC5),
        tok(898, 0x7FC6), page(214)),
    row(216, open(3, 217), open(4, 224), open(5, 225), kNone, kNone, kNone),
    row(217, tok(864, 0x7FD2), tok(865, 0x7FD1), tok(866, 0x7FD3), tok(867, 0x7FD5),
        tok(857, 0x7FD0), page(218)),
    row(218, tok(870, 0x7FC7), tok(871, 0x7FC8), tok(872, 0x7FC9), kNone, kNone, page(219)),
    row(219, tok(873, 0x7FD9), tok(874, 0x7FD4), tok(612, 0xCA), tok(875, 0x7FD6), kNone,
        page(220)),
    row(220, tok(899, 0x7FE2), tok(900, 0x7FBE), tok(902, 0x7FD7), tok(903, 0x7FDA),
        tok(904, 0x7FDB), page(221)),
    row(221, tok(905, 0x7FE3), tok(1100, 0x7FCE), tok(918, 0x7FE0), tok(962, 0x7FFB),
        tok(1001, 0x7FFD), page(222)),
    row(222, tok(1006, 0x7FE4), tok(1011, 0x7FDE), tok(1012, 0x7FE1), tok(1014, 0x7FFC),
        tok(1054, 0x7FFE), page(223)),
    row(223, tok(861, 0x7FD8), tok(862, 0x7FDC), tok(863, 0x7FDD), kNone, kNone, page(217)),
    row(224, tok(1120, 0x7FCA), tok(1119, 0x7FCB), tok(870, 0x7FC7), tok(871, 0x7FC8),
        tok(872, 0x7FC9), tok(873, 0x7FD9)),
    row(225, tok(864, 0x7FD2), tok(1055, 0xF9F2), tok(1056, 0xF9F0), tok(1057, 0xF9F1), kNone,
        page(226)),
    row(226, tok(1058, 0xF9FB), tok(1059, 0xF9FC), tok(1060, 0xF9FD), tok(1061, 0xF9FE), kNone,
        page(225)),
    row(227, tok(622, 0x7FF0), tok(623, 0x7FF1), tok(624, 0x7FF2), tok(625, 0x7FF3),
        tok(626, 0x7FF4), kNone),
    row(228, tok(627, 0x7F0D), tok(628, 0x7F0E), tok(629, 0x7F0F), kNone, kNone, kNone),
    row(229, tok(627, 0x7F91), tok(628, 0x7F92), tok(629, 0x7F93), tok(630, 0x7F90), kNone, kNone),
    row(230, open(738, 231), open(134, 234), tok(630, 0x7F94), kNone, kNone, kNone),
    row(231, tok(314, 0x7FA0), tok(315, 0x7FA1), tok(710, 0x7FA2), kNone, kNone, page(232)),
    row(232, tok(316, 0x7FA7), tok(317, 0x7FA8), tok(737, 0x7FA9), kNone, kNone, page(233)),
    row(233, tok(112, 0xF912), tok(113, 0xF913), tok(114, 0xF914), kNone, kNone, page(231)),
    row(234, tok(627, 0x7F95), tok(628, 0x7F96), tok(739, 0x7FA4), tok(740, 0x7FA5),
        tok(741, 0x7FA6), page(235)),
    row(235, tok(742, 0x7FAA), tok(743, 0x7FAB), tok(744, 0x7FAC), kNone, kNone, page(236)),
    row(236, tok(115, 0xF915), tok(116, 0xF916), tok(117, 0xF917), kNone, kNone, page(237)),
    row(237, tok(745, 0x7FAD), tok(746, 0x7FAE), tok(118, 0xF918), kNone, kNone, page(234)),
    row(238, tok(631, 0x7F62), tok(632, 0x7F60), tok(633, 0x7F63), tok(634, 0x7F61), kNone, kNone),
    row(239, tok(592, 0x7F64), tok(912, 0x7F65), tok(913, 0x7F66), tok(914, 0x7F67),
        tok(915, 0x7F68), page(240)),
    row(240, tok(916, 0x7FCC), tok(917, 0x7FCD), kNone, kNone, kNone, page(239)),
};

// Word 2 (the graph-function lists, the statistical-graph lists, the 3D-graph screens) leaves
// out the table and recursion results and the string command.
constexpr FkeyMenuRow kVarsGraphLists[] = {
    row(196, open(416, 229), open(417, 230), kNone, kNone, kNone, page(195)),
    row(229, tok(627, 0x7F91), tok(628, 0x7F92), tok(629, 0x7F93), kNone, kNone, kNone),
    row(230, open(738, 231), open(134, 234), kNone, kNone, kNone, kNone),
};

constexpr int32_t kVarsCount = FKEY_VARS_LAST - FKEY_VARS_FIRST + 1;
// Shared by words 1 and 2. Going from one to the other overwrites the rows in place, which is why
// the complete base table is laid out each time and not just the differences.
FkeyMenu vars_storage[kVarsCount];

}  // namespace

// Word 1 uses the base table alone and word 2 the same table with three rows replaced; other words
// switch the family off.
int fkey_set_vars_menus(int32_t word) {
    static constexpr FkeyMenuVariant editors{rows_of(kVars), FKEY_VARS_LAST, {}};
    // The piece repeats ids 196, 229 and 230, so its rows replace those of the base. Menu 196 then
    // no longer opens 238 and 239: these two are still laid out, but no row leads to them. A row
    // added to the base reaches word 2 as well, unless the piece overrides its id.
    static constexpr FkeyMenuVariant graph_lists{
        rows_of(kVars), FKEY_VARS_LAST, {rows_of(kVarsGraphLists)}};
    const FkeyMenuVariant* variant = word == 1 ? &editors : word == 2 ? &graph_lists : nullptr;
    fkey_build_variant(FKEY_FAMILY_VARS, word, variant, FKEY_VARS_FIRST, vars_storage, kVarsCount,
                       nullptr);
    return 0;
}

// ---- CLIP and ALPHA ---------------------------------------------------------------------------

namespace {

// The copy command clears the SHIFT/ALPHA state in the key wait (KEY_CTRL_COPY).
constexpr FkeyMenu kClipCopyCut{
    {ctrl(52, KEY_CTRL_COPY), ctrl(105, KEY_CTRL_CUT), kNone, kNone, kNone, kNone}};
constexpr FkeyMenu kClipCopy{{ctrl(290, KEY_CTRL_COPY), kNone, kNone, kNone, kNone, kNone}};
// A writable copy, so that the same registered address can serve both CLIP variants.
FkeyMenu clip_storage;

// Registered directly, without a storage copy, because there is only one variant and no filter is
// applied to it.
constexpr FkeyMenu kAlpha{{tok(398, '\''), tok(399, '"'), tok(400, '~'), kNone, kNone, kNone}};

}  // namespace

// Word 1 offers copy and cut, word 2 copy alone. The storage is filled before it is registered, so
// the menu is complete when its address is handed over.
int fkey_set_clip_menu(int32_t word) {
    fkey_set_family_word(FKEY_FAMILY_CLIP, static_cast<int16_t>(word));
    // Word 0 only records the word: unlike the other families, CLIP does not register a null menu
    // when it is switched off.
    if (word == 0) return 0;
    if (word == 1) clip_storage = kClipCopyCut;
    if (word == 2) clip_storage = kClipCopy;
    fkey_register_menu(FKEY_CLIP_FIRST, &clip_storage);
    return 0;
}

// Any word other than 0 brings the same menu. The word is still recorded as given, narrowed to 16
// bits.
int fkey_set_alpha_menu(int32_t word) {
    fkey_set_family_word(FKEY_FAMILY_ALPHA, static_cast<int16_t>(word));
    // Registering null for word 0 takes the menu away, as fkey_build_variant does for a family
    // without a variant.
    fkey_register_menu(FKEY_ALPHA_FIRST, word != 0 ? &kAlpha : nullptr);
    return 0;
}
