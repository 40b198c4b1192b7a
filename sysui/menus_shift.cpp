// The SHIFT family: the commands of the graph screens under SHIFT + F1..F6 (trace, zoom,
// V-Window, sketch, graph solving, conic-section analysis) and, in the editors, the sketch and
// graph commands as tokens; variants of three trees.
#include <cstdint>

#include "sysui/menu_families.h"
#include "sysui/menu_tree.h"

using namespace menu_tree;

namespace {

// Word 4, the graph screen of the Graph application.
constexpr FkeyMenuRow kGraph[] = {
    row(246, ctrl(558, 30210), open(559, 257), ctrl(560, 30030), open(561, 248), open(562, 259),
        ctrl(563, 30039)),
    row(247, kNone, ctrl(565, 30201), kNone, kNone, kNone, kNone),
    row(248, ctrl(635, 30220), ctrl(636, 30221), ctrl(1248, 30222), ctrl(637, 30223), kNone,
        page(249)),
    row(249, open(641, 251), open(642, 252), ctrl(646, 30226), ctrl(647, 30227), ctrl(648, 30228),
        page(250)),
    row(250, ctrl(703, 30229), ctrl(704, 30230), kNone, kNone, kNone, page(248)),
    row(251, ctrl(358, 30224), ctrl(657, 30231), ctrl(658, 30232), ctrl(659, 30233), kNone, kNone),
    row(252, ctrl(666, 30225), ctrl(667, 30234), kNone, kNone, kNone, kNone),
    row(253, tok(497, 0xE0), tok(654, 0xF7A8), tok(655, 0xF7A9), tok(656, 0xF7AA), kNone, kNone),
    row(254, tok(664, 0xE1), tok(665, 0xF7A7), kNone, kNone, kNone, kNone),
    row(255, tok(480, 0xF7AB), tok(422, 0xF7AC), tok(660, 0xF7AD), kNone, kNone, kNone),
    row(256, kNone, kNone, ctrl(560, 30030), kNone, kNone, kNone),
    row(257, ctrl(98, 30200), ctrl(565, 30201), ctrl(566, 30202), ctrl(567, 30203), ctrl(99, 30204),
        page(258)),
    row(258, ctrl(568, 30205), ctrl(569, 30206), ctrl(570, 30207), ctrl(571, 30208),
        ctrl(572, 30209), page(257)),
    row(259, ctrl(77, 30240), ctrl(78, 30241), ctrl(79, 30242), ctrl(80, 30243), ctrl(81, 30244),
        page(260)),
    row(260, ctrl(82, 30245), ctrl(83, 30246), open(1228, 261), kNone, kNone, page(259)),
    row(261, ctrl(84, 30247), ctrl(77, 30262), ctrl(81, 30263), ctrl(1254, 30264), kNone, kNone),
};

// Word 1, the calculation screen: sketch and graph commands as tokens.
constexpr FkeyMenuRow kCalc[] = {
    row(246, kNone, open(559, 247), ctrl(560, 30030), open(561, 249), kNone, ctrl(563, 30039)),
    row(247, kNone, ctrl(565, 30201), kNone, kNone, kNone, kNone),
    row(248, tok(638, 0xD1), tok(639, 0xF7A0), tok(487, 0xF7A1), tok(640, 0xF7A2), open(1, 251),
        page(249)),
    row(249, tok(638, 0xD1), tok(639, 0xF7A0), tok(487, 0xF7A1), tok(640, 0xF7A2), open(1, 252),
        page(250)),
    row(250, open(641, 254), open(642, 255), tok(643, 0xF7A6), tok(644, 0xF7A3), tok(645, 0xF7A4),
        page(251)),
    row(251, kNone, tok(537, 0xF7A5), open(701, 256), tok(702, 0xF7AF), open(305, 257), page(249)),
    row(252, tok(472, 0xEE), tok(473, 0xF4), tok(474, 0xF5), tok(468, 0xF762), tok(652, 0xEF),
        page(253)),
    row(253, tok(476, 0xF0), tok(477, 0xF1), tok(478, 0xF2), tok(479, 0xF3), kNone, page(258)),
    row(254, tok(497, 0xE0), tok(654, 0xF7A8), tok(655, 0xF7A9), tok(656, 0xF7AA), kNone, kNone),
    row(255, tok(664, 0xE1), tok(665, 0xF7A7), kNone, kNone, kNone, kNone),
    row(256, tok(480, 0xF7AB), tok(422, 0xF7AC), tok(660, 0xF7AD), kNone, kNone, kNone),
    row(257, tok(1101, 0xF78C), tok(1102, 0xF78D), tok(1103, 0xF78E), tok(1104, 0xF78F),
        tok(1105, 0xF9F3), kNone),
    row(258, tok(469, 0xF92C), tok(470, 0xF92D), tok(481, 0xF92E), tok(482, 0xF92F), kNone,
        page(252)),
};

// Word 10, the program editor: V-Window and sketch tokens on the first three menus, the rest
// as word 1.
constexpr FkeyMenuRow kProgram[] = {
    row(246, kNone, open(559, 247), open(560, 248), open(561, 249), kNone, kNone),
    row(247, kNone, tok(573, 0xEA), tok(492, 0xF920), kNone, kNone, kNone),
    row(248, tok(698, 0xEB), tok(699, 0xF797), tok(700, 0xF798), kNone, kNone, kNone),
};

// The sketch menu with Cls alone (words 7, 11..13, 16..18, 21, 22).
constexpr FkeyMenuRow kClsOnly[] = {
    row(248, ctrl(635, 30220), kNone, kNone, kNone, kNone, page(249)),
};

// The root without graph solving (words 3, 17, 18).
constexpr FkeyMenuRow kRootNoSolve[] = {
    row(246, ctrl(558, 30210), open(559, 257), ctrl(560, 30030), open(561, 248), kNone,
        ctrl(563, 30039)),
};

// The zoom menu without AUTO (words 16, 18, 23, 24).
constexpr FkeyMenuRow kZoomNoAuto[] = {
    row(257, ctrl(98, 30200), ctrl(565, 30201), ctrl(566, 30202), ctrl(567, 30203), kNone,
        page(258)),
};

// The second sketch page without Tangent (words 23, 24).
constexpr FkeyMenuRow kSketchNoTangent[] = {
    row(249, kNone, ctrl(667, 30234), ctrl(646, 30226), ctrl(647, 30227), ctrl(648, 30228),
        page(250)),
};

// Word 7: its solving menus.
constexpr FkeyMenuRow kSolve7[] = {
    row(259, ctrl(90, 30256), ctrl(91, 30257), ctrl(92, 30254), ctrl(93, 30255), kNone, kNone),
};

// Word 11: its solving menus.
constexpr FkeyMenuRow kSolve11[] = {
    row(259, ctrl(85, 30248), ctrl(86, 30249), ctrl(87, 30250), ctrl(88, 30251), ctrl(89, 30252),
        page(260)),
    row(260, ctrl(92, 30254), ctrl(93, 30255), ctrl(273, 30253), kNone, kNone, page(259)),
};

// Word 12: its solving menus.
constexpr FkeyMenuRow kSolve12[] = {
    row(259, ctrl(85, 30248), ctrl(92, 30254), ctrl(93, 30255), ctrl(88, 30251), ctrl(90, 30256),
        page(260)),
    row(260, ctrl(273, 30253), kNone, kNone, kNone, kNone, page(259)),
};

// Word 13: its solving menus.
constexpr FkeyMenuRow kSolve13[] = {
    row(259, ctrl(85, 30248), ctrl(92, 30254), ctrl(93, 30255), ctrl(88, 30251), ctrl(94, 30258),
        page(260)),
    row(260, ctrl(90, 30256), ctrl(273, 30253), kNone, kNone, kNone, page(259)),
};

// Word 16: its solving menus.
constexpr FkeyMenuRow kSolve16[] = {
    row(259, ctrl(82, 30245), kNone, kNone, kNone, kNone, kNone),
};

// Word 15: its root.
constexpr FkeyMenuRow kRoot15[] = {
    row(246, ctrl(558, 30210), open(559, 247), ctrl(560, 30030), open(561, 249), kNone,
        ctrl(563, 30039)),
};

// Word 21: its root.
constexpr FkeyMenuRow kRoot21[] = {
    row(246, ctrl(558, 30211), open(559, 257), ctrl(560, 30030), open(561, 248), kNone,
        ctrl(563, 30039)),
};

// Word 22: its root.
constexpr FkeyMenuRow kRoot22[] = {
    row(246, ctrl(558, 30210), kNone, kNone, open(561, 248), kNone, ctrl(563, 30039)),
};

// Word 24: its root.
constexpr FkeyMenuRow kRoot24[] = {
    row(246, ctrl(558, 30210), open(559, 257), ctrl(560, 30030), open(561, 248), open(562, 259),
        kNone),
};

// Word 25: its root.
constexpr FkeyMenuRow kRoot25[] = {
    row(246, ctrl(558, 30210), kNone, ctrl(560, 30030), kNone, kNone, ctrl(563, 30039)),
};

// Word 26: its root.
constexpr FkeyMenuRow kRoot26[] = {
    row(246, ctrl(558, 30210), kNone, ctrl(560, 30030), kNone, kNone, kNone),
};

// Word 2.
constexpr FkeyMenuRow kWord2[] = {
    row(246, kNone, kNone, ctrl(560, 30030), kNone, kNone, kNone),
};

// Word 5.
constexpr FkeyMenuRow kWord5[] = {
    row(246, kNone, kNone, kNone, kNone, kNone, ctrl(563, 30039)),
};

// Word 6.
constexpr FkeyMenuRow kWord6[] = {
    row(246, kNone, kNone, ctrl(560, 30030), kNone, kNone, ctrl(563, 30039)),
};

// Word 8.
constexpr FkeyMenuRow kWord8[] = {
    row(246, ctrl(558, 30210), open(559, 247), ctrl(560, 30030), kNone, kNone, ctrl(563, 30039)),
    row(247, ctrl(98, 30200), ctrl(565, 30201), ctrl(566, 30202), ctrl(567, 30203), ctrl(99, 30204),
        page(248)),
    row(248, ctrl(568, 30205), ctrl(569, 30206), ctrl(570, 30207), ctrl(571, 30208),
        ctrl(572, 30209), page(247)),
};

// Word 9.
constexpr FkeyMenuRow kWord9[] = {
    row(246, ctrl(558, 30210), kNone, kNone, kNone, kNone, ctrl(563, 30039)),
};

// Word 14.
constexpr FkeyMenuRow kWord14[] = {
    row(246, kNone, open(559, 247), ctrl(560, 30030), kNone, kNone, ctrl(563, 30039)),
    row(247, kNone, ctrl(565, 30201), kNone, kNone, kNone, kNone),
};

// Word 19.
constexpr FkeyMenuRow kWord19[] = {
    row(246, ctrl(558, 30210), kNone, ctrl(560, 30030), kNone, kNone, ctrl(563, 30039)),
};

// Word 20.
constexpr FkeyMenuRow kWord20[] = {
    row(246, kNone, kNone, ctrl(560, 30030), kNone, open(562, 247), ctrl(563, 30039)),
    row(247, ctrl(288, 30245), kNone, kNone, kNone, kNone, kNone),
};

// Pairs a word, the number that selects one set of SHIFT menus, with the recipe for building that
// set. fkey_build_shift_menus searches by the word and hands the recipe on unchanged.
struct ShiftVariant {
    int32_t word;
    // A recipe reads as base rows, the highest menu number wanted from that base, then the overlay
    // tables. An overlay row replaces the base row of the same number as a whole, so it must
    // repeat the keys that are to stay: kClsOnly blanks four keys of menu 248 but states Cls and
    // the page key to 249 again.
    FkeyMenuVariant variant;
};

// Variants too unlike the two big trees start from no rows at all. Their limit is 0 and their
// menus come from their own table alone, as with word 8, whose table holds 246..248.
constexpr FkeyMenuRows kNoBase{};
// kGraph has a row for each number from 246 to 261, so a limit anywhere in that range still leaves
// a run without gaps.
constexpr FkeyMenuRows kGraphRows = rows_of(kGraph);

// The limit must reach the highest menu that the variant's keys can open. For word 22 it is 252:
// its root opens only 248, the page key there leads to 249, and 249 opens 251 and 252 and pages on
// to 250. Menu 247 is included although no key leads to it, because the run may have no holes.
// Word 3 stops at 258, since its root lacks the key to 259. Within one variant no two overlays
// carry the same menu number, so their order does not matter; a new overlay that breaks this would
// make it matter.
constexpr ShiftVariant kVariants[] = {
    {1, {rows_of(kCalc), 258, {}}},
    {2, {kNoBase, 0, {rows_of(kWord2)}}},
    {3, {kGraphRows, 258, {rows_of(kRootNoSolve)}}},
    {4, {kGraphRows, 261, {}}},
    {5, {kNoBase, 0, {rows_of(kWord5)}}},
    {6, {kNoBase, 0, {rows_of(kWord6)}}},
    {7, {kGraphRows, 259, {rows_of(kClsOnly), rows_of(kSolve7)}}},
    {8, {kNoBase, 0, {rows_of(kWord8)}}},
    {9, {kNoBase, 0, {rows_of(kWord9)}}},
    {10, {rows_of(kCalc), 258, {rows_of(kProgram)}}},
    {11, {kGraphRows, 260, {rows_of(kClsOnly), rows_of(kSolve11)}}},
    {12, {kGraphRows, 260, {rows_of(kClsOnly), rows_of(kSolve12)}}},
    {13, {kGraphRows, 260, {rows_of(kClsOnly), rows_of(kSolve13)}}},
    {14, {kNoBase, 0, {rows_of(kWord14)}}},
    // Word 1's tree with the trace key on the root; its sketch pages open the pixel, style and
    // inequality menus 256..258, so those are laid out too.
    {15, {rows_of(kCalc), 258, {rows_of(kRoot15)}}},
    {16, {kGraphRows, 259, {rows_of(kClsOnly), rows_of(kZoomNoAuto), rows_of(kSolve16)}}},
    {17, {kGraphRows, 258, {rows_of(kRootNoSolve), rows_of(kClsOnly)}}},
    {18, {kGraphRows, 258, {rows_of(kRootNoSolve), rows_of(kClsOnly), rows_of(kZoomNoAuto)}}},
    {19, {kNoBase, 0, {rows_of(kWord19)}}},
    {20, {kNoBase, 0, {rows_of(kWord20)}}},
    {21, {kGraphRows, 258, {rows_of(kRoot21), rows_of(kClsOnly)}}},
    {22, {kGraphRows, 252, {rows_of(kRoot22), rows_of(kClsOnly)}}},
    {23, {kGraphRows, 261, {rows_of(kSketchNoTangent), rows_of(kZoomNoAuto)}}},
    {24, {kGraphRows, 261, {rows_of(kRoot24), rows_of(kSketchNoTangent), rows_of(kZoomNoAuto)}}},
    // The roots of words 25 and 26 open none of the menus they register.
    {25, {kGraphRows, 261, {rows_of(kRoot25)}}},
    {26, {kGraphRows, 261, {rows_of(kRoot26)}}},
};

// Holds the set that is registered at present. The registration calls receive addresses inside
// this array, so it has to outlive fkey_set_shift_menus. There is one array for all words, so
// building another set overwrites the previous one in place.
FkeyMenu shift_storage[FKEY_SHIFT_MENU_COUNT];

}  // namespace

// Lays out the menus of a word in the caller's buffer and returns how many there are, or 0 when
// the table lacks the word. The buffer needs room for FKEY_SHIFT_MENU_COUNT menus; the longest
// variants, such as word 4, run from 246 to 261 and take 16. Nothing is registered here, so the
// function can also fill a buffer other than shift_storage.
int32_t fkey_build_shift_menus(int32_t word, FkeyMenu* buffer) {
    // Each word from 1 to 26 occurs once in the table, so the first match is the only one and the
    // order of the entries is free.
    for (const ShiftVariant& v : kVariants) {
        if (v.word != word) continue;
        // Scratch flags that the layout call requires, one per menu slot. They are dropped on
        // return: with a run that has no gaps, the count alone tells the caller which slots are
        // filled.
        bool laid_out[FKEY_SHIFT_MENU_COUNT];
        // Every variant is a run of menus from 246.
        return fkey_lay_out_variant(v.variant, FKEY_SHIFT_FIRST, buffer, laid_out,
                                    FKEY_SHIFT_MENU_COUNT);
    }
    // An unknown word leaves the buffer untouched, so a caller must check for 0 before using what
    // is in it.
    return 0;
}

// Makes the set of the given word the current SHIFT menus: it records the word, builds the set in
// shift_storage and then registers each menu under its number.
void fkey_set_shift_menus(int32_t word) {
    // The word is recorded before the table is searched, so it is stored even when no variant
    // exists for it. The search below uses the full 32-bit value while the record keeps 16 bits,
    // which makes no difference for the words 1..26.
    fkey_set_family_word(FKEY_FAMILY_SHIFT, static_cast<int16_t>(word));
    // Building comes before registering, so that the addresses handed over below point at finished
    // menus.
    const int32_t count = fkey_build_shift_menus(word, shift_storage);
    // Without a variant the root is registered as null, so the root of an earlier word does not
    // stay in place under the new one. The loop below then does nothing.
    if (count == 0) fkey_register_menu(FKEY_SHIFT_FIRST, nullptr);
    // Slot i belongs to menu FKEY_SHIFT_FIRST + i, which relies on the run having no gaps. Word 8
    // fills three slots, for 246, 247 and 248; numbers beyond the count are not touched here.
    for (int32_t i = 0; i < count; ++i) fkey_register_menu(FKEY_SHIFT_FIRST + i, &shift_storage[i]);
}

// The same action in a form that returns an int.
int fkey_set_shift_menus_word(int32_t word) {
    fkey_set_shift_menus(word);
    // The result is 0 for an unknown word too, so it does not tell whether menus were found.
    return 0;
}
