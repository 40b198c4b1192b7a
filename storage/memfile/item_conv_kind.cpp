// The kind lookup: a table of folders, each with its rules tried in order.
#include "storage/memfile/item_conv_kind.h"

#include <cstring>

#include "storage/app_folders.h"
#include "storage/mcs_items.h"

namespace {

// A name matches a rule as a whole text (prefix 0) or by its first `prefix` bytes.
struct NameRule {
    const char* name;
    uint8_t prefix;
    ItemConvKind kind;
};

struct FolderRules {
    const char* folder;
    // Null when the folder has no rules of its own; count is then 0 and must stay so, as the
    // lookup loop relies on it.
    const NameRule* rules;
    int count;
    // The kind for any name in the folder that no rule matches.
    ItemConvKind otherwise;
};

constexpr NameRule kGlobal[] = {{"ALPHAMEM", 0, CONV_ALPHAMEM}};
// These names have no layout case in conv_walk_item. Without their rules they would fall to
// CONV_REV2, which swaps the words at 0 and 2.
constexpr NameRule kRev2[] = {{"CLIP", 0, CONV_KEPT_CLIP},
                              {"NAT_CLIP", 0, CONV_KEPT_NAT_CLIP},
                              {"COL_CLIP", 0, CONV_COL_CLIP}};
// COMGRAPH must stand before the three-byte prefix COM, which would otherwise match it first and
// have its first word swapped.
constexpr NameRule kAplwork[] = {{"SCREEN", 0, CONV_KEPT_SCREEN},
                                 {"PREVWIN", 0, CONV_PREVWIN},
                                 {"ORIGVWIN", 0, CONV_ORIGVWIN},
                                 {"COMGRAPH", 0, CONV_KEPT_COMGRAPH},
                                 {"COM", 3, CONV_COM},
                                 {"GRPMODE", 0, CONV_KEPT_GRPMODE},
                                 {"PLOT", 0, CONV_PLOT}};
constexpr NameRule kRunmat[] = {{"REPLAY", 0, CONV_KEPT_REPLAY}};
// Whole-text matching keeps G_CND from taking G_CNDEX, whose layout differs, so the order of the
// two does not matter.
constexpr NameRule kStat[] = {{"G_CND", 0, CONV_G_CND},
                              {"C_CND", 0, CONV_C_CND},
                              {"G_CNDEX", 0, CONV_G_CNDEX},
                              {"STATapX", 0, CONV_STATAPX}};
constexpr NameRule kDyna[] = {{"D_MEM", 0, CONV_D_MEM}, {"D_MEMG", 0, CONV_KEPT_D_MEMG}};
constexpr NameRule kSheet[] = {{"@SNAME", 0, CONV_KEPT_SNAME},
                               {"@SG_CND", 0, CONV_SHEET_SG_CND},
                               {"@SG_CDX", 0, CONV_SHEET_SG_CDX},
                               {"@SC_CND", 0, CONV_SHEET_SC_CND}};
constexpr NameRule kPictplt[] = {{"@SG_CND", 0, CONV_PICTPLT_SG_CND},
                                 {"@SG_CDX", 0, CONV_PICTPLT_SG_CDX},
                                 {"@SC_CND", 0, CONV_PICTPLT_SC_CND},
                                 {"SETUP", 0, CONV_KEPT_PICTPLT_SETUP}};

// Folder main by item kind.
constexpr NameRule kMainGraphFunc[] = {{"GCOLOR", 0, CONV_KEPT_GCOLOR},
                                       {"GRECUR", 0, CONV_KEPT_GRECUR},
                                       {"GCONICS", 0, CONV_KEPT_GCONICS}};
// Tried before the test for LIST at the third character. DCLIST passes that test too and, not
// starting with C, would be walked as a list of numbers if its rule came later.
constexpr NameRule kMainListFirst[] = {{"VWINR", 0, CONV_VWINR},   {"VWIN", 0, CONV_VWIN},
                                       {"VMEM", 4, CONV_VMEM},     {"FACTOR", 0, CONV_FACTOR},
                                       {"0LIST0", 0, CONV_LIST0},  {"STATV", 5, CONV_STATV},
                                       {"DCLIST", 6, CONV_DCLIST}, {"MDFYSTEP", 0, CONV_MDFYSTEP}};
constexpr NameRule kMainListLast[] = {{"CSTAT", 5, CONV_LIST_ATTR}, {"PGRAPH", 6, CONV_PGRAPH}};
constexpr NameRule kMainMatrix[] = {{"MAT_ANS", 0, CONV_MAT_ANS},   {"POLYCOEF", 0, CONV_POLYCOEF},
                                    {"POLYRSLT", 0, CONV_POLYRSLT}, {"POLYMULT", 0, CONV_POLYMULT},
                                    {"SIMLCOEF", 0, CONV_SIMLCOEF}, {"SIMLRSLT", 0, CONV_SIMLRSLT},
                                    {"GRAPHTBL", 0, CONV_GRAPHTBL}, {"RECURTBL", 0, CONV_RECURTBL}};
constexpr NameRule kMainOther[] = {{"FMEM", 4, CONV_KEPT_FMEM},
                                   {"PICT", 4, CONV_KEPT_PICT},
                                   {"STR", 3, CONV_KEPT_STR},
                                   {"BACKGROU", 0, CONV_BACKGROUND}};

// The count is taken from the array type, so adding a rule to a table needs no change here.
template <int N>
constexpr FolderRules folder(const char* name, const NameRule (&rules)[N], ItemConvKind otherwise) {
    return FolderRules{name, rules, N, otherwise};
}
constexpr FolderRules folder(const char* name, ItemConvKind every) {
    return FolderRules{name, nullptr, 0, every};
}

// Folder main has rules of its own (below).
const char FOLDER_MAIN[] = "main";
// The first entry whose folder name is equal decides, even when none of its rules matches, so a
// second entry for the same folder would never be reached.
const FolderRules kFolders[] = {
    folder("$GLOBAL", kGlobal, CONV_KEPT_OTHER),
    folder("system", CONV_KEPT_SYSTEM),
    folder(FOLDER_REV2, kRev2, CONV_REV2),
    folder(FOLDER_APLWORK, kAplwork, CONV_APLWORK),
    folder(FOLDER_RUNMAT, kRunmat, CONV_RUNMAT),
    folder(FOLDER_STAT, kStat, CONV_STAT_OTHER),
    folder(FOLDER_GRAPH, CONV_GRAPH_MEMORY),
    folder(FOLDER_DYNA, kDyna, CONV_DYNA),
    folder(FOLDER_TABLE, CONV_TABLE),
    folder(FOLDER_RECUR, CONV_RECUR),
    folder(FOLDER_EQUA, CONV_EQUA),
    folder(FOLDER_FINANCE, CONV_FINANCE),
    folder(FOLDER_SSHEET, kSheet, CONV_SHEET),
    folder(FOLDER_FOLV, CONV_FOLV),
    folder(FOLDER_CONICS, CONV_CONICS),
    folder(FOLDER_PICTPLT, kPictplt, CONV_KEPT_PICTPLT),
};

// A name of at most 8 significant bytes as a terminated text.
struct Text {
    // All nine bytes start as zero and at most eight are filled, so the text is terminated even
    // when strncpy copies eight bytes without a zero.
    char bytes[9] = {};
};

Text cut(const char* name) {
    Text t;
    // A null name gives an empty text. Longer names are cut, so BACKGROUND is compared as
    // BACKGROU; a whole-text rule name of more than eight bytes could never match.
    if (name != nullptr) std::strncpy(t.bytes, name, 8);
    return t;
}

bool matches(const Text& name, const NameRule& rule) {
    // The prefix STR with 3 matches STR1 and STR20, but not the shorter ST, since the comparison
    // meets its terminating zero.
    if (rule.prefix != 0) return std::strncmp(name.bytes, rule.name, rule.prefix) == 0;
    return std::strcmp(name.bytes, rule.name) == 0;
}

// The kind of the first rule that matches, or otherwise.
template <int N>
ItemConvKind by_rules(const Text& name, const NameRule (&rules)[N], ItemConvKind otherwise) {
    // Table order is priority: a longer name that shares a prefix rule's first bytes must come
    // before that rule.
    for (const NameRule& rule : rules) {
        if (matches(name, rule)) return rule.kind;
    }
    return otherwise;
}

// The type byte picks the table before the name is looked at, so one name can give different
// kinds: FACTOR is CONV_FACTOR among lists but CONV_MATRIX among matrices.
ItemConvKind main_kind(const Text& name, uint8_t type_byte) {
    switch (mcs_type_byte_to_kind(type_byte)) {
        case MCS_KIND_GRAPH_FUNC:
            return by_rules(name, kMainGraphFunc, CONV_GFUNC);
        case MCS_KIND_LIST: {
            const ItemConvKind first = by_rules(name, kMainListFirst, ITEM_CONV_KEEP);
            // ITEM_CONV_KEEP serves as the sign for no match, so a rule in kMainListFirst must not
            // use that bare value as its kind.
            if (first != ITEM_CONV_KEEP) return first;
            // A list of a list file ("1LIST1") or its companion ("C1LIST1"): the companion has
            // "LIST" at its third to sixth characters.
            if (std::strncmp(name.bytes + 2, "LIST", 4) == 0) {
                // C1LIST1 gets here and becomes CONV_LIST_ATTR. In 1LIST1 the word starts one
                // character earlier, so it misses this test and gets CONV_LIST as the fallback
                // below.
                return name.bytes[0] == 'C' ? CONV_LIST_ATTR : CONV_LIST;
            }
            return by_rules(name, kMainListLast, CONV_LIST);
        }
        case MCS_KIND_MATRIX:
            return by_rules(name, kMainMatrix, CONV_MATRIX);
        default:
            // Any other type byte lands here, and a name without a rule gets CONV_KEPT_MAIN.
            return by_rules(name, kMainOther, CONV_KEPT_MAIN);
    }
}

}  // namespace

// The type byte matters only in folder main; elsewhere folder and item name alone decide. Both
// names are cut to eight bytes first, so the caller's texts may be longer or null.
ItemConvKind memfile_item_kind(const char* item, const char* folder_name, uint8_t type_byte) {
    const Text f = cut(folder_name);
    const Text name = cut(item);
    if (std::strcmp(f.bytes, FOLDER_MAIN) == 0) return main_kind(name, type_byte);
    for (const FolderRules& rules : kFolders) {
        if (std::strcmp(f.bytes, rules.folder) != 0) continue;
        for (int i = 0; i < rules.count; ++i) {
            if (matches(name, rules.rules[i])) return rules.rules[i].kind;
        }
        // Stops at the matching folder: an unlisted name in FOLDER_SSHEET is CONV_SHEET, not the
        // general fallback below.
        return rules.otherwise;
    }
    return CONV_KEPT_OTHER;
}
