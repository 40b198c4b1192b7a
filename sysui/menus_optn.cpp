// The OPTN family: the option menus of the editors (lists, matrices, complex numbers,
// calculus, statistics, hyperbolic functions, probability, numeric functions, angles,
// engineering symbols, pictures, logic, unit conversions, distributions, tests, financial
// functions, vectors) and the few commands of other screens, as variants of one tree.
#include <cstdint>

#include "base/key_codes.h"
#include "base/system_state.h"
#include "sysui/menu_families.h"
#include "sysui/menu_tree.h"

using namespace menu_tree;

namespace {

// Word 4, the master tree: the program editor of programs that are not Base-N programs.
constexpr FkeyMenuRow kMaster[] = {
    row(129, open(178, 132), open(1263, 135), open(180, 137), open(2, 139), open(181, 141),
        page(130)),
    row(130, open(106, 171), open(142, 144), open(143, 145), open(144, 147), open(145, 149),
        page(131)),
    row(131, open(146, 151), open(183, 154), open(147, 155), open(148, 156), open(45, 143),
        page(158)),
    row(132, tok(162, 0x7F51), tok(167, 0x7F4A), tok(164, 0x7F46), tok(206, 0x7F47),
        tok(166, 0x7F2C), page(133)),
    row(133, tok(169, 0x7F2D), tok(170, 0x7F20), tok(171, 0x7F2E), tok(434, 0x7F2F),
        tok(204, 0x7F49), page(134)),
    row(134, tok(173, 0x7F4C), tok(174, 0x7F4D), tok(175, 0x7F4F), tok(176, 0x7F4E),
        tok(177, 0x7F52), page(132)),
    row(135, tok(200, 0x7F40), tok(201, 0x7F4B), tok(202, 0x7F21), tok(203, 0x7F41),
        tok(204, 0x7F49), page(136)),
    row(136, tok(205, 0x7F48), tok(164, 0x7F46), tok(206, 0x7F47), tok(1042, 0x7F55),
        tok(1043, 0x7F56), page(192)),
    row(137, tok(207, 0x7F50), tok(157, 0x97), tok(209, 0x7F22), tok(210, 0x7F23), kNone,
        page(138)),
    row(138, tok(211, 0x7F24), tok(212, 0x7F25), tok(109, 0xF907), tok(110, 0xF906), kNone,
        page(137)),
    row(139, tok(184, 0x7F28), tok(185, 0x7F26), tok(186, 0x7F27), tok(187, 0x8D), tok(471, 0x7F30),
        page(140)),
    row(140, tok(188, 0x7F2A), tok(189, 0x7F2B), tok(190, 0x7F29), tok(410, 0x7F85), kNone,
        page(189)),
    row(141, tok(191, 0xCB), tok(192, 0xCC), open(5, 161), open(1249, 190), open(1250, 191),
        page(142)),
    row(142, open(3, 174), kNone, kNone, kNone, kNone, page(141)),
    row(143, tok(700, 0xF79F), kNone, kNone, kNone, kNone, kNone),
    row(144, tok(234, 0xA1), tok(235, 0xA2), tok(236, 0xA3), tok(237, 0xB1), tok(238, 0xB2),
        tok(239, 0xB3)),
    row(145, tok(149, 0xAB), tok(150, 0x88), tok(151, 0x98), open(345, 157), kNone, page(146)),
    row(146, tok(153, 0xFB), tok(154, 0xFC), tok(155, 0xFD), tok(156, 0xFE), kNone, page(145)),
    row(147, tok(157, 0x97), tok(158, 0xA6), tok(159, 0xB6), tok(160, 0xD3), tok(161, 0xDE),
        page(148)),
    row(148, tok(107, 0x7F86), tok(883, 0x7F3C), tok(574, 0x7F3D), tok(884, 0x7F3A),
        tok(589, 0x7F3B), page(147)),
    row(149, tok(193, 0x9C), tok(194, 0xAC), tok(195, 0xBC), tok(196, 0x8C), kNone, page(150)),
    row(150, tok(198, 0x80), tok(199, 0xA0), tok(108, 0xF905), kNone, kNone, page(149)),
    row(151, tok(215, 0x5), tok(216, 0x4), tok(217, 0x3), tok(218, 0x2), tok(219, 0x1), page(152)),
    row(152, tok(220, 0x6), tok(221, 0x7), tok(222, 0x8), tok(223, 0x9), tok(224, 0xA), page(153)),
    row(153, tok(225, 0xB), kNone, kNone, kNone, kNone, page(151)),
    row(154, tok(699, 0xF793), tok(700, 0xF794), ctrl(945, 31083), kNone, kNone, kNone),
    row(155, ctrl(69, 31001), ctrl(70, 31007), tok(240, 0xF91B), ctrl(241, 31000), kNone, kNone),
    row(156, tok(254, 0x7FB0), tok(255, 0x7FB1), tok(256, 0x7FB3), tok(610, 0x7FB4), kNone, kNone),
    row(157, tok(152, 0xC1), tok(158, 0x7F87), tok(487, 0x7F8A), tok(504, 0x7F89), tok(162, 0x7F88),
        tok(1253, 0x7F8B)),
    row(158, open(576, 179), kNone, kNone, kNone, kNone, page(129)),
    row(159, open(183, 130), ctrl(259, 31066), kNone, kNone, kNone, kNone),
    row(160, open(178, 132), open(180, 137), open(2, 139), open(142, 144), open(143, 145),
        page(130)),
    row(161, open(824, 163), open(820, 164), open(825, 165), open(826, 166), open(827, 167),
        page(162)),
    row(162, open(828, 168), open(829, 169), open(1087, 170), kNone, kNone, page(161)),
    row(163, tok(448, 0xF980), tok(50, 0xF981), tok(444, 0xF982), kNone, kNone, kNone),
    row(164, tok(447, 0xF983), tok(51, 0xF984), tok(443, 0xF985), kNone, kNone, kNone),
    row(165, tok(446, 0xF986), tok(58, 0xF987), tok(430, 0xF988), kNone, kNone, kNone),
    row(166, tok(445, 0xF989), tok(452, 0xF98A), tok(421, 0xF98B), kNone, kNone, kNone),
    row(167, tok(252, 0xF98C), tok(418, 0xF98D), tok(420, 0xF98E), kNone, kNone, kNone),
    row(168, tok(71, 0xF98F), tok(294, 0xF990), tok(463, 0xF991), kNone, kNone, kNone),
    row(169, tok(453, 0xF992), tok(462, 0xF993), tok(464, 0xF994), kNone, kNone, kNone),
    row(170, tok(693, 0xF995), tok(694, 0xF996), tok(695, 0xF997), kNone, kNone, kNone),
    row(171, tok(465, 0x7F57), ctrl(295, 31071), ctrl(296, 31072), ctrl(297, 31073),
        ctrl(298, 31074), page(172)),
    row(172, tok(465, 0x7F57), ctrl(299, 31075), ctrl(300, 31076), ctrl(304, 31077),
        ctrl(313, 31078), page(173)),
    row(173, tok(465, 0x7F57), ctrl(319, 31079), ctrl(343, 31070), ctrl(1082, 31081), kNone,
        page(171)),
    row(174, open(819, 175), open(820, 176), open(825, 177), tok(857, 0xF9ED), open(484, 178),
        kNone),
    row(175, tok(498, 0xF9E0), tok(499, 0xF9E1), tok(501, 0xF9E2), tok(538, 0xF9E3), kNone, kNone),
    row(176, tok(498, 0xF9E8), tok(499, 0xF9E9), tok(539, 0xF9EA), kNone, kNone, kNone),
    row(177, tok(564, 0xF9EB), tok(1084, 0xF9EC), kNone, kNone, kNone, kNone),
    row(178, tok(649, 0xF9EE), tok(650, 0xF9EF), kNone, kNone, kNone, kNone),
    row(179, open(777, 181), open(778, 182), open(779, 183), open(780, 184), open(781, 185),
        page(180)),
    row(180, open(782, 186), open(783, 187), open(1045, 188), kNone, kNone, page(179)),
    row(181, tok(214, 0xF9A0), tok(229, 0xF9A1), kNone, kNone, kNone, kNone),
    row(182, tok(592, 0xF9A2), tok(912, 0xF9A3), tok(913, 0xF9A4), tok(914, 0xF9A5),
        tok(915, 0xF9A6), kNone),
    row(183, tok(230, 0xF9A7), tok(231, 0xF9A8), tok(232, 0xF9A9), tok(233, 0xF9AA), kNone, kNone),
    row(184, tok(242, 0xF9AB), tok(243, 0xF9AC), tok(244, 0xF9AD), tok(245, 0xF9AE),
        tok(246, 0xF9AF), kNone),
    row(185, tok(247, 0xF9B0), tok(248, 0xF9B1), kNone, kNone, kNone, kNone),
    row(186, tok(249, 0xF9B2), tok(250, 0xF9B3), tok(251, 0xF9B4), kNone, kNone, kNone),
    row(187, tok(280, 0xF9BD), kNone, kNone, kNone, kNone, kNone),
    row(188, tok(287, 0xF9B7), tok(257, 0xF9B8), kNone, kNone, kNone, kNone),
    row(189, tok(168, 0x7FBC), tok(669, 0x7FBD), tok(675, 0x7F9C), kNone, kNone, page(139)),
    row(190, tok(1255, 0x7F3E), tok(1251, 0x7F1B), kNone, kNone, kNone, kNone),
    row(191, tok(1256, 0x7F3F), tok(1252, 0x7F1C), kNone, kNone, kNone, kNone),
    row(192, tok(1270, 0x7F84), tok(1269, 0xF94B), tok(1268, 0xF94A), tok(1267, 0xF96D),
        tok(1265, 0xF95E), page(193)),
    row(193, tok(1266, 0xF95B), kNone, kNone, kNone, kNone, page(135)),
};

// Word 1 (the calculation screen) over the master tree up to 175.
constexpr FkeyMenuRow kCalc[] = {
    row(129, open(178, 132), open(180, 137), open(2, 139), open(142, 144), open(143, 145),
        page(130)),
    row(130, open(144, 147), open(145, 149), open(146, 151), open(147, 155), open(148, 156),
        page(131)),
    row(131, open(181, 160), open(106, 171), kNone, kNone, kNone, page(129)),
    row(137, tok(207, 0x7F50), tok(157, 0x97), tok(209, 0x7F22), tok(210, 0x7F23), tok(211, 0x7F24),
        tok(212, 0x7F25)),
    row(139, tok(184, 0x7F28), tok(185, 0x7F26), tok(186, 0x7F27), tok(187, 0x8D), tok(190, 0x7F29),
        page(140)),
    row(140, tok(410, 0x7F85), tok(168, 0x7FBC), tok(669, 0x7FBD), kNone, kNone, page(139)),
    row(149, tok(193, 0x9C), tok(194, 0xAC), tok(195, 0xBC), tok(196, 0x8C), ctrl(197, 31050),
        kNone),
    row(153, tok(225, 0xB), ctrl(226, 31051), ctrl(227, 31052), kNone, kNone, page(151)),
    row(160, open(5, 161), open(1249, 174), open(1250, 175), kNone, kNone, kNone),
    row(174, tok(1255, 0x7F3E), tok(1251, 0x7F1B), kNone, kNone, kNone, kNone),
    row(175, tok(1256, 0x7F3F), tok(1252, 0x7F1C), kNone, kNone, kNone, kNone),
};

// The angle menu with its DMS command and the engineering-symbol conversions (words 2, 3, 9, 14,
// 16, 17).
constexpr FkeyMenuRow kAngleDmsEng[] = {
    row(149, tok(193, 0x9C), tok(194, 0xAC), tok(195, 0xBC), tok(196, 0x8C), ctrl(197, 31050),
        page(150)),
    row(153, tok(225, 0xB), ctrl(226, 31051), ctrl(227, 31052), kNone, kNone, page(151)),
};

// Word 9: the third root page and the statistics menu without a second page.
constexpr FkeyMenuRow kProgramRoot[] = {
    row(131, open(146, 151), open(576, 179), kNone, open(148, 156), kNone, page(129)),
    row(141, tok(191, 0xCB), tok(192, 0xCC), open(5, 161), open(1249, 190), open(1250, 191), kNone),
};

// The list editors (words 2, 14, 16, 17): root, probability, numeric and statistics menus.
constexpr FkeyMenuRow kListCommon[] = {
    row(129, tok(162, 0x7F51), open(2, 131), open(142, 144), open(143, 145), open(144, 147),
        page(130)),
    row(145, tok(149, 0xAB), tok(150, 0x88), tok(151, 0x98), kNone, kNone, page(146)),
    row(147, tok(157, 0x97), tok(158, 0xA6), tok(159, 0xB6), kNone, tok(161, 0xDE), kNone),
    row(160, open(5, 161), kNone, kNone, kNone, kNone, kNone),
};

// Words 2 and 16: calculus with both derivatives, the deviation, variance and angle menus.
constexpr FkeyMenuRow kListWithDerivatives[] = {
    row(131, tok(185, 0x7F26), tok(186, 0x7F27), tok(187, 0x8D), tok(410, 0x7F85), kNone, kNone),
    row(189, tok(1255, 0x7F3E), tok(1251, 0x7F1B), kNone, kNone, kNone, kNone),
    row(190, tok(1256, 0x7F3F), tok(1252, 0x7F1C), kNone, kNone, kNone, kNone),
    row(191, tok(193, 0x9C), tok(194, 0xAC), tok(195, 0xBC), tok(196, 0x8C), kNone, kNone),
};

// Words 14 and 17: calculus without the second derivative, one page of financial menus.
constexpr FkeyMenuRow kListNoDerivatives[] = {
    row(131, tok(185, 0x7F26), kNone, tok(187, 0x8D), tok(410, 0x7F85), kNone, kNone),
    row(180, open(782, 186), kNone, kNone, kNone, kNone, page(179)),
};

// Word 2: the second root page.
constexpr FkeyMenuRow kList2Second[] = {
    row(130, open(147, 155), open(148, 156), open(181, 160), open(576, 179), open(145, 191),
        page(129)),
};

// Word 14: the second root page.
constexpr FkeyMenuRow kList14Second[] = {
    row(130, open(147, 155), open(148, 156), open(181, 160), open(576, 179), kNone, page(129)),
};

// Word 16: the second root page.
constexpr FkeyMenuRow kList16Second[] = {
    row(130, kNone, open(148, 156), open(181, 160), open(576, 179), open(145, 191), page(129)),
};

// Word 17: the second root page.
constexpr FkeyMenuRow kList17Second[] = {
    row(130, kNone, open(148, 156), open(181, 160), open(576, 179), kNone, page(129)),
};

// Word 5.
constexpr FkeyMenuRow kWord5[] = {
    row(129, open(183, 130), kNone, kNone, kNone, kNone, kNone),
    row(130, ctrl(69, 30260), ctrl(70, 30261), kNone, kNone, kNone, kNone),
};

// Word 6.
constexpr FkeyMenuRow kWord6[] = {
    row(129, ctrl(197, 31050), ctrl(226, 31051), ctrl(227, 31052), kNone, kNone, kNone),
};

// Word 7.
constexpr FkeyMenuRow kWord7[] = {
    row(129, ctrl(52, 31060), ctrl(258, 31061), kNone, kNone, kNone, kNone),
    row(130, open(106, 171), open(142, 144), open(143, 145), open(144, 147), open(145, 149),
        page(131)),
};

// Word 8.
constexpr FkeyMenuRow kWord8[] = {
    row(129, ctrl(259, 31062), ctrl(163, 31063), ctrl(197, 31050), ctrl(226, 31051),
        ctrl(227, 31052), kNone),
};

// Word 10.
constexpr FkeyMenuRow kWord10[] = {
    row(129, ctrl(259, 31062), kNone, kNone, kNone, kNone, kNone),
};

// Word 11.
constexpr FkeyMenuRow kWord11[] = {
    row(129, ctrl(163, 31063), ctrl(197, 31050), ctrl(226, 31051), ctrl(227, 31052), kNone, kNone),
};

// Word 12.
constexpr FkeyMenuRow kWord12[] = {
    row(129, ctrl(259, 31062), ctrl(289, 31064), kNone, kNone, kNone, kNone),
};

// Word 13.
constexpr FkeyMenuRow kWord13[] = {
    row(129, ctrl(259, 31062), ctrl(289, 31064), ctrl(163, 31063), ctrl(197, 31050),
        ctrl(226, 31051), ctrl(227, 31052)),
};

// Word 15.
constexpr FkeyMenuRow kWord15[] = {
    row(129, open(183, 130), ctrl(259, 31066), kNone, kNone, kNone, kNone),
    row(130, open(69, 131), open(70, 132), kNone, kNone, kNone, kNone),
    row(131, ctrl(1154, 31085), ctrl(946, 31086), kNone, kNone, kNone, kNone),
    row(132, ctrl(1154, 31084), ctrl(945, 31083), kNone, kNone, kNone, kNone),
    row(133, ctrl(770, 31088), ctrl(946, 31087), kNone, kNone, kNone, kNone),
    row(134, ctrl(52, 31060), kNone, kNone, kNone, kNone, kNone),
};

// Word 30: the store menu of its picture item.
constexpr FkeyMenuRow kWord30Store[] = {
    row(130, ctrl(1154, 31085), ctrl(946, 31086), kNone, kNone, kNone, kNone),
};

// Word 35.
constexpr FkeyMenuRow kWord35[] = {
    row(129, open(142, 144), tok(157, 0x97), kNone, kNone, kNone, kNone),
    row(130, open(142, 144), tok(157, 0x97), kNone, kNone, kNone, kNone),
};

// Word 18.
constexpr FkeyMenuRow kWord18Root[] = {
    row(129, open(183, 130), ctrl(1118, 30265), ctrl(1137, 31082), open(1167, 133), kNone, kNone),
};

// Word 19.
constexpr FkeyMenuRow kWord19Root[] = {
    row(129, ctrl(52, 31060), kNone, kNone, kNone, kNone, kNone),
};

// Word 20 (and 29).
constexpr FkeyMenuRow kWord20Root[] = {
    row(129, open(183, 130), kNone, ctrl(1137, 31082), kNone, kNone, kNone),
};

// Word 21 (and 26).
constexpr FkeyMenuRow kWord21Root[] = {
    row(129, open(183, 130), ctrl(1118, 30265), ctrl(1137, 31082), kNone, kNone, kNone),
};

// Word 22.
constexpr FkeyMenuRow kWord22Root[] = {
    row(129, open(183, 130), ctrl(1118, 30265), kNone, kNone, kNone, kNone),
};

// Word 24.
constexpr FkeyMenuRow kWord24Root[] = {
    row(129, ctrl(1137, 31082), kNone, kNone, kNone, kNone, kNone),
};

// Word 25.
constexpr FkeyMenuRow kWord25Root[] = {
    row(129, open(183, 130), kNone, kNone, open(1167, 133), kNone, kNone),
};

// Word 27.
constexpr FkeyMenuRow kWord27Root[] = {
    row(129, open(183, 130), kNone, ctrl(1137, 31082), open(1167, 133), kNone, kNone),
};

// Word 28.
constexpr FkeyMenuRow kWord28Root[] = {
    row(129, open(183, 130), ctrl(1118, 30265), kNone, open(1167, 133), kNone, kNone),
};

// Word 31.
constexpr FkeyMenuRow kWord31Root[] = {
    row(129, open(183, 130), ctrl(259, 31066), kNone, open(1167, 133), kNone, kNone),
};

// Word 32.
constexpr FkeyMenuRow kWord32Root[] = {
    row(129, open(183, 130), ctrl(259, 31066), ctrl(1137, 31082), open(1167, 133), kNone, kNone),
};

// Word 33.
constexpr FkeyMenuRow kWord33Root[] = {
    row(129, open(183, 130), ctrl(259, 31066), kNone, kNone, kNone, kNone),
};

// Word 34.
constexpr FkeyMenuRow kWord34Root[] = {
    row(129, open(183, 130), ctrl(259, 31066), ctrl(1137, 31082), kNone, kNone, kNone),
};

// Words 36..47: the four roots of the editors with commands 100..104.
constexpr FkeyMenuRow kEditRoots[] = {
    row(129, ctrl(42, 100), ctrl(1403, 102), ctrl(1404, 103), ctrl(1405, 104), ctrl(1402, 101),
        page(134)),
    row(129, ctrl(1112, 100), ctrl(1403, 102), ctrl(1404, 103), ctrl(1405, 104), ctrl(1402, 101),
        page(134)),
    row(129, ctrl(42, 100), ctrl(1403, 102), ctrl(1404, 103), ctrl(1405, 104), kNone, page(134)),
    row(129, ctrl(1112, 100), ctrl(1403, 102), ctrl(1404, 103), ctrl(1405, 104), kNone, page(134)),
};

// Words 36..47: the three second pages.
constexpr FkeyMenuRow kEditSecond[] = {
    row(134, open(183, 130), kNone, ctrl(1137, 31082), open(1167, 133), kNone, page(129)),
    row(134, open(183, 130), kNone, kNone, open(1167, 133), kNone, page(129)),
    row(134, open(183, 130), kNone, kNone, kNone, kNone, page(129)),
};

// The items that examination mode rewrites.
constexpr int16_t kLabelPicture = 183;
constexpr int16_t kLabelConvert = 106;
// The first of three pages: 171 leads to 172, 172 to 173 and 173 back to 171. In the trees above
// the way into this ring is an item with label 106, so emptying that item is enough to cut off all
// three.
constexpr int32_t kUnitConversionMenu = 171;

// Takes a run out of a table, where rows_of takes the whole table. The result points into the
// table and copies nothing. The count is not checked against the table: kWord15 has six rows, so a
// run from kWord15 + 1 may hold at most five.
constexpr FkeyMenuRows part(const FkeyMenuRow* rows, int32_t count) {
    return {rows, count};
}

// Word 15's store and recall menus 130..134, which the picture screens share.
constexpr FkeyMenuRows kPictureMenus = part(kWord15 + 1, 5);
// Leaves out the last row, menu 134, because words 36..47 need that id for their second page. Both
// runs rely on kWord15 keeping its rows in the order 129..134; a row put in before 130 would shift
// them.
constexpr FkeyMenuRows kPictureMenusNoCopy = part(kWord15 + 1, 4);

// Ties a word to its recipe. The recipe holds pointers to constant tables, not menus, so
// variant_for can hand out a copy that stays valid. There is room for four pieces: word 2 uses
// them all, and pieces that an entry leaves out become a null pointer with count 0.
struct OptnVariant {
    int32_t word;
    // Within each entry below no id occurs in two pieces. Word 14, for instance, takes 129, 145,
    // 147 and 160 from kListCommon, 131 and 180 from kListNoDerivatives, 149 and 153 from
    // kAngleDmsEng and 130 from kList14Second. While a new piece keeps to this, the order of the
    // pieces has no effect.
    FkeyMenuVariant variant;
};

// With count 0 no menu comes from a base, so base_last means nothing and the entries that use this
// write it as 0. Such a variant registers just the ids of its pieces: word 6 registers 129 alone.
constexpr FkeyMenuRows kNoBase{};
// Ids 129..193 without a gap. Variants shorten the tree with base_last: word 1 stops at 175 and
// takes 47 menus, eleven of which kCalc replaces. A cut must not drop a menu that the variant can
// still reach. Word 14 may stop at 188 because its root opens calculus as 131 and not as 139,
// whose second page leads on to 189.
constexpr FkeyMenuRows kMasterRows = rows_of(kMaster);
// A root whose F1 opens menu 130, shared by words 23 and 30, which supply different menus 130: for
// word 23 the one that leads on to 131 and 132, for word 30 the two commands of 131 directly. The
// second row of kWord5 must stay out, since it would be another menu 130.
constexpr FkeyMenuRows kRootPictureOnly = part(kWord5, 1);
// Finds the row by its id: 144 - 129 = 15, and kMaster[15] is row 144. This holds only while
// kMaster starts at FKEY_OPTN_FIRST and has its ids in order without a gap. A row added or removed
// before 144 would make word 35 register a different menu in its place.
constexpr FkeyMenuRows kHyperbolic = part(kMaster + (144 - FKEY_OPTN_FIRST), 1);

// The variants with a table of their own; words 36..47 are made by edit_variant.
constexpr OptnVariant kVariants[] = {
    {1, {kMasterRows, 175, {rows_of(kCalc)}}},
    {2,
     {kMasterRows,
      191,
      {rows_of(kListCommon), rows_of(kListWithDerivatives), rows_of(kAngleDmsEng),
       rows_of(kList2Second)}}},
    {3, {kMasterRows, FKEY_OPTN_LAST, {rows_of(kAngleDmsEng)}}},
    {4, {kMasterRows, FKEY_OPTN_LAST, {}}},
    {5, {kNoBase, 0, {rows_of(kWord5)}}},
    {6, {kNoBase, 0, {rows_of(kWord6)}}},
    {7, {kNoBase, 0, {rows_of(kWord7)}}},
    {8, {kNoBase, 0, {rows_of(kWord8)}}},
    {9, {kMasterRows, FKEY_OPTN_LAST, {rows_of(kProgramRoot), rows_of(kAngleDmsEng)}}},
    {10, {kNoBase, 0, {rows_of(kWord10)}}},
    {11, {kNoBase, 0, {rows_of(kWord11)}}},
    {12, {kNoBase, 0, {rows_of(kWord12)}}},
    {13, {kNoBase, 0, {rows_of(kWord13)}}},
    {14,
     {kMasterRows,
      188,
      {rows_of(kListCommon), rows_of(kListNoDerivatives), rows_of(kAngleDmsEng),
       rows_of(kList14Second)}}},
    {15, {kNoBase, 0, {rows_of(kWord15)}}},
    {16,
     {kMasterRows,
      191,
      {rows_of(kListCommon), rows_of(kListWithDerivatives), rows_of(kAngleDmsEng),
       rows_of(kList16Second)}}},
    {17,
     {kMasterRows,
      188,
      {rows_of(kListCommon), rows_of(kListNoDerivatives), rows_of(kAngleDmsEng),
       rows_of(kList17Second)}}},
    {18, {kNoBase, 0, {rows_of(kWord18Root), kPictureMenus}}},
    {19, {kNoBase, 0, {rows_of(kWord19Root), kPictureMenusNoCopy}}},
    {20, {kNoBase, 0, {rows_of(kWord20Root), kPictureMenus}}},
    {21, {kNoBase, 0, {rows_of(kWord21Root), kPictureMenus}}},
    {22, {kNoBase, 0, {rows_of(kWord22Root), kPictureMenus}}},
    {23, {kNoBase, 0, {kRootPictureOnly, kPictureMenus}}},
    {24, {kNoBase, 0, {rows_of(kWord24Root), kPictureMenus}}},
    {25, {kNoBase, 0, {rows_of(kWord25Root), kPictureMenus}}},
    {26, {kNoBase, 0, {rows_of(kWord21Root), kPictureMenus}}},
    {27, {kNoBase, 0, {rows_of(kWord27Root), kPictureMenus}}},
    {28, {kNoBase, 0, {rows_of(kWord28Root), kPictureMenus}}},
    {29, {kNoBase, 0, {rows_of(kWord20Root), kPictureMenus}}},
    {30, {kNoBase, 0, {kRootPictureOnly, rows_of(kWord30Store)}}},
    {31, {kNoBase, 0, {rows_of(kWord31Root), kPictureMenus}}},
    {32, {kNoBase, 0, {rows_of(kWord32Root), kPictureMenus}}},
    {33, {kNoBase, 0, {rows_of(kWord33Root), kPictureMenus}}},
    {34, {kNoBase, 0, {rows_of(kWord34Root), kPictureMenus}}},
    // Both roots open the hyperbolic menu, which the word registers with them.
    {35, {kNoBase, 0, {rows_of(kWord35), kHyperbolic}}},
};

// Words 36..47 pair one of four roots (two labels of F1, with or without F5) with one of three
// second pages, over the picture menus 130..133.
FkeyMenuVariant edit_variant(int32_t word) {
    // Counts from 0 so that the choices below can be read off by division. Only 0..11 are valid: a
    // word below 36 could give a negative index, and 48 would pick the same pair as 42.
    // variant_for checks the range before it calls.
    const int32_t n = word - 36;
    // An odd n takes label 1112 for F1 instead of 42, and n from 6 up takes the roots without an
    // F5 item. Word 43 has n = 7, so 1 + 2 = 3, the last root. The run is one row long because all
    // four rows have id 129.
    const FkeyMenuRows root = part(kEditRoots + n % 2 + (n >= 6 ? 2 : 0), 1);
    // Groups as (n / 2) % 3, so two neighbouring words, which differ in the F1 label, share a
    // second page, and the pages repeat after six words. Word 43 gives 7 / 2 = 3 and 3 % 3 = 0,
    // the first page; word 47 gives 11 / 2 = 5 and 5 % 3 = 2, the last. Together with the choice
    // of root, each of the twelve pairs comes up once.
    const FkeyMenuRows second = part(kEditSecond + n / 2 % 3, 1);
    return {kNoBase, 0, {root, kPictureMenusNoCopy, second}};
}

// The variant of a word; false for a word without one (it counts as 0).
bool variant_for(int32_t word, FkeyMenuVariant* out) {
    // Words 1..35 each have one entry and are all found here, so the range test after the loop
    // sees only 0, negative words and words from 36 up.
    for (const OptnVariant& v : kVariants) {
        if (v.word == word) {
            *out = v.variant;
            return true;
        }
    }
    // Fails without touching out, so the caller must go by the answer and not by what out holds.
    // Words 0, -1 and 48 end here, while 36 and 47 are the outermost words that go on to
    // edit_variant.
    if (word < 36 || word > 47) return false;
    *out = edit_variant(word);
    return true;
}

// The tables are constant and only the laid-out copy of an item changes, so a build after
// examination mode has ended gives the full items again. The state counts at the build, not at the
// key press: menus registered before a change keep their items until the family is built again.
// The two rules look for different labels and never meet in one item.
void apply_exam_rules(FkeyMenuItem& item) {
    // The target is not tested because it varies: 154 in menu 131 of the master tree, 130 in the
    // roots of the picture screens. The kind test leaves alone an item that has the label but
    // gives a code.
    if (exam_state.load() == 1 && item.label == kLabelPicture && item.kind == FKEY_KIND_OPEN_MENU) {
        // The item keeps its label and its key, which now gives a code instead of opening a menu.
        // For word 23 this changes F1 of menu 129; menus 130..134 are still laid out and
        // registered, since the filter changes items and drops no menu.
        item = ctrl(kLabelPicture, KEY_CMD_EXAM_REFUSED);
    }
    // Label, kind and target must all match. In the trees this finds F1 of menu 130 for words 3,
    // 4, 7 and 9, and F2 of menu 131 for word 1.
    if (exam_commands_unrestricted() == 0 && item.label == kLabelConvert &&
        item.kind == FKEY_KIND_OPEN_MENU && item.value == kUnitConversionMenu) {
        // The empty slot holds its place, so the other items stay on their keys: for word 1, menu
        // 131 still has label 181 on F1 and the next page on F6.
        item = kNone;
    }
}

// Both ends count: ids 129..194 give 194 - 129 + 1 = 66 menus. This is also the capacity given to
// the builder, so a family with more ids needs a higher FKEY_OPTN_LAST first.
constexpr int32_t kOptnCount = FKEY_OPTN_LAST - FKEY_OPTN_FIRST + 1;
// Menu id lies in slot id - 129, so 144 is in slot 15. Registered menus are pointers into this
// array, so it must outlive the build, and a new build changes registered menus in place. It is
// not cleared in between: after word 4, word 6 writes slot 0 and the later slots keep the master
// tree's menus.
FkeyMenu optn_storage[kOptnCount];

}  // namespace

// Looks the word up and leaves laying out, filtering and registering to fkey_build_variant. An
// unknown word is not an error, and the caller cannot tell it from the answer, which is 0 either
// way.
int fkey_set_optn_menus(int32_t word) {
    // A local is enough, because the registered pointers lead into optn_storage and not into this
    // recipe.
    FkeyMenuVariant variant{};
    const bool known = variant_for(word, &variant);
    // The word goes in as given; the null variant is what makes the builder record 0. For word 48,
    // known is false, so the family word becomes 0 and 129 a null menu. Passing the empty variant
    // by address instead would count as having one, and 48 would be recorded with nothing laid
    // out.
    fkey_build_variant(FKEY_FAMILY_OPTN, word, known ? &variant : nullptr, FKEY_OPTN_FIRST,
                       optn_storage, kOptnCount, apply_exam_rules);
    return 0;
}
