// Memory groups, their listing and the memory files written from them: the entries of a memory,
// the handlers' answers, the backup of all of main memory, files of the older generations with
// their conversions and fix-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/busy.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/files/be_bytes.h"
#include "storage/files/container_header.h"
#include "storage/fuzz/byte_image.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_fixup.h"
#include "storage/memfile/memfile_group_list.h"
#include "storage/memfile/memfile_groups.h"
#include "storage/memfile/memfile_older.h"
#include "storage/memfile/memfile_read.h"
#include "storage/memfile/memfile_ui.h"
#include "storage/memfile/memfile_write.h"
#include "storage/tests/item_test_support.h"
#include "storage/tests/memfile_fixture.h"

namespace {

using item_test::Bytes;
using item_test::real;

struct Listed {
    std::string group;
    std::string name;
    int32_t size;
    uint32_t flags;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& e) {
    return out << e.group << "/" << e.name << " " << e.size << " " << std::hex << e.flags
               << std::dec;
}

std::vector<Listed> listing(int flat) {
    std::vector<MemGroupEntry> list(static_cast<size_t>(memfile_group_count()));
    const int n = memfile_group_list_items(static_cast<int>(list.size()), list.data(), flat);
    std::vector<Listed> out;
    for (int i = 0; i < n; ++i) {
        char group[13];
        char name[13];
        memfile_entry_group(list[static_cast<size_t>(i)], group);
        memfile_entry_name(list[static_cast<size_t>(i)], name);
        out.push_back({group, name, memfile_entry_size_get(list[static_cast<size_t>(i)]),
                       list[static_cast<size_t>(i)].word & 0xFF000000u});
    }
    return out;
}

uint32_t item_size(const char* folder, const char* item) {
    uint32_t size = 0;
    return mcs_item_find(folder, item, &size, nullptr, nullptr, nullptr) == 0 ? size : 0;
}

// The reset has made the application folders (indexes 3 to 17), so every folder a test makes
// takes one of the later slots.
using MemGroups = MemfileFolderTest;

TEST_F(MemGroups, FreshMemoryListsSetupAndAlphaMemory) {
    const std::vector<Listed> expected = {{"SETUP", "SETUP", 200, 0},
                                          {"ALPHA MEM", "ALPHA MEM", 696, 0}};
    EXPECT_EQ(listing(1), expected);
    // The header form sorts them and gives neither a header.
    const std::vector<Listed> sorted = {expected[1], expected[0]};
    EXPECT_EQ(listing(0), sorted);
}

TEST_F(MemGroups, ListsMatricesAndOtherGroups) {
    ASSERT_EQ(item_list_create(1, 1, 3), MCS_OK);
    ASSERT_EQ(item_list_create(1, 2, 2), MCS_OK);
    ASSERT_EQ(item_matrix_create(1, 1, 1, 1), MCS_OK);
    ASSERT_EQ(item_matrix_create(2, 2, 2, 1), MCS_OK);
    ASSERT_EQ(mcs_item_write("main", "MAT_ANS", 0x8C, 16, nullptr), 0);
    const char fmem3[] = {'F', 'M', 'E', 'M', 3, 0};
    const char fmem21[] = {'F', 'M', 'E', 'M', 21, 0};
    ASSERT_EQ(mcs_item_write("main", fmem3, 0x85, 4, "1+2"), 0);
    ASSERT_EQ(mcs_item_write("main", fmem21, 0x85, 4, "1+2"), 0);
    ASSERT_EQ(mcs_folder_create("USER", nullptr), 0);
    ASSERT_EQ(mcs_item_write("USER", "NOTES", 0xD4, 4, "abcd"), 0);  // a user folder: not listed
    ASSERT_EQ(mcs_folder_create("@GEOM", nullptr), 0);
    ASSERT_EQ(mcs_item_write("@GEOM", "FIG1", 0xD4, 8, nullptr), 0);
    const uint8_t program[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'A', 0};
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_PROGRAM, "P", sizeof program, program), MCS_OK);

    const auto size = [](const char* folder, const char* item) {
        return static_cast<int32_t>(item_size(folder, item) + 20);
    };
    char list1[9];
    char list2[9];
    char attr1[9];
    item_list_name(1, 1, list1);
    item_list_name(1, 2, list2);
    ASSERT_EQ(item_attr_name(attr1, list1), 0);
    const int32_t list_file = size("main", list1) + size("main", list2) +
                              (item_size("main", attr1) != 0 ? size("main", attr1) : 0);
    const int32_t mats = size("main", "MAT_A") + size("main", "MAT_B") + size("main", "MAT_ANS");
    constexpr uint32_t M = MEMFILE_ENTRY_MEMBER;
    constexpr uint32_t H = MEMFILE_ENTRY_HEADER;

    system_state.list_file = 2;  // another list file is current: no LIST entries
    // Group names in the storage memory's name order, which puts '@' after the letters.
    std::vector<Listed> expected = {
        {"ALPHA MEM", "ALPHA MEM", 696, 0},
        {"F-MEM", "F-MEM", size("main", fmem3), H},
        {"F-MEM", "F-MEM 3", size("main", fmem3), M},
        {"LISTFILE", "LISTFILE", list_file, H},
        {"LISTFILE", "LISTFILE 1", list_file, M},
        {"MAT_VCT", "MAT_VCT", mats, H},
        {"MAT_VCT", "MAT A", size("main", "MAT_A"), M},
        {"MAT_VCT", "MAT ANS", size("main", "MAT_ANS"), M},
        {"MAT_VCT", "MAT B", size("main", "MAT_B"), M},
        {"PROGRAM", "PROGRAM", size("system", "P"), H},
        {"PROGRAM", "P", size("system", "P"),
         M | MEMFILE_ENTRY_PROGRAM_HEAD | MEMFILE_ENTRY_BASE_PROGRAM},
        {"SETUP", "SETUP", 200, 0},
        {"@GEOM", "@GEOM", size("@GEOM", "FIG1"), H},
        {"@GEOM", "FIG1", size("@GEOM", "FIG1"), M},
    };
    EXPECT_EQ(listing(0), expected);

    // With list file 1 current its lists are entries of their own too.
    system_state.list_file = 1;
    const std::vector<Listed> flat = listing(1);
    int lists = 0;
    for (const Listed& e : flat) lists += e.name == "LIST 1" || e.name == "LIST 2";
    EXPECT_EQ(lists, 2);
}

// The 3D graph's memories are entries of their own in its group, beside the one of its graphs.
TEST_F(MemGroups, GraphMemoriesOfThe3dGraphAreListed) {
    ASSERT_EQ(mcs_folder_create("@3DGRAPH", nullptr), 0);
    ASSERT_EQ(mcs_item_write("@3DGRAPH", "Z1", 0xD4, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("@3DGRAPH", "3DGMEM5", 0xD4, 16, nullptr), 0);
    ASSERT_EQ(mcs_item_write("@3DGRAPH", "3DGMEM20", 0xD4, 12, nullptr), 0);
    const auto size = [](const char* item) {
        return static_cast<int32_t>(item_size("@3DGRAPH", item) + 20);
    };
    constexpr uint32_t M = MEMFILE_ENTRY_MEMBER;
    constexpr uint32_t H = MEMFILE_ENTRY_HEADER;
    std::vector<Listed> found;
    for (const Listed& e : listing(0)) {
        if (e.group == "@3DGRAPH") found.push_back(e);
    }
    const std::vector<Listed> expected = {
        {"@3DGRAPH", "@3DGRAPH", size("Z1") + size("3DGMEM5") + size("3DGMEM20"), H},
        {"@3DGRAPH", "3DGMEM20", size("3DGMEM20"), M},
        {"@3DGRAPH", "3DGMEM5", size("3DGMEM5"), M},
        {"@3DGRAPH", "3DGRAPH", size("Z1"), M},
    };
    EXPECT_EQ(found, expected);
    MemGroupItem item{};
    ASSERT_EQ(memfile_group_first_item("3DGMEM5", "@3DGRAPH", &item), 0);
    EXPECT_STREQ(item.item, "3DGMEM5");
    EXPECT_EQ(memfile_group_next_item("3DGMEM5", "@3DGRAPH", 0, &item), -1);
    EXPECT_EQ(memfile_group_first_item("3DGMEM7", "@3DGRAPH", &item), -1) << "not stored";
}

// The scripts of the Python application (folder "@PYTHON") list as the group "PYTHON", and the
// group finds them there: one item per entry, as a folder's items are.
TEST_F(MemGroups, ThePythonGroupFindsItsScripts) {
    ASSERT_EQ(mcs_folder_create("@PYTHON", nullptr), 0);
    ASSERT_EQ(mcs_item_write("@PYTHON", "SCRIPT", 0xD4, 8, "print(1"), 0);
    MemGroupItem item{};
    ASSERT_EQ(memfile_group_first_item("SCRIPT", "PYTHON", &item), 0);
    EXPECT_STREQ(item.folder, "@PYTHON");
    EXPECT_STREQ(item.item, "SCRIPT");
    EXPECT_EQ(item.size, 8u);
    EXPECT_EQ(item.conv, 0x8007);
    EXPECT_EQ(memfile_group_first_item("OTHER", "PYTHON", &item), -1) << "not stored";

    // So a backup carries the script, and reading it back brings the script back.
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\B.jm3").c_str()), 0);
    ASSERT_EQ(mcs_item_delete("@PYTHON", "SCRIPT"), 0);
    ASSERT_EQ(memfile_read(path("\\\\fls0\\B.jm3").c_str(), 0, nullptr, 0, nullptr), 0);
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find("@PYTHON", "SCRIPT", nullptr, nullptr, nullptr, &data), 0);
    EXPECT_EQ(std::memcmp(mcs_at(data), "print(1", 8), 0);
}

TEST_F(MemGroups, Classification) {
    ASSERT_EQ(mcs_folder_create("@PYTHON", nullptr), 0);
    ASSERT_EQ(mcs_folder_create("USER", nullptr), 0);
    struct Case {
        const char* folder;
        const char* item;
        const char* group;  // null: no group
        const char* name;
    };
    const Case cases[] = {
        {"main", "7", "Y=DATA", "Y=DATA"},          {"main", "C3LIST12", "LISTFILE", "LISTFILE 3"},
        {"main", "0LIST0", "LISTFILE", "LIST ANS"}, {"main", "DCLIST77", "STAT", "STAT"},
        {"main", "DCLIST78", nullptr, nullptr},     {"main", "PICT05", nullptr, nullptr},
        {"main", "STR0", nullptr, nullptr},         {"main", "STR20", "STRING", "STRING 20"},
        {"main", "VCT_ANS", "MAT_VCT", "VCT ANS"},  {"main", "PGRAPH20", "@PICTPLT", "PICTPLOT"},
        {"@REV2", "CAPT4", "CAPTURE", "CAPT 4"},    {"system", "ANY", "PROGRAM", "ANY"},
        {"@PYTHON", "SCRIPT", "PYTHON", "SCRIPT"},  {"@RUNMAT", "OTHER", nullptr, nullptr},
        {"@NOFOLD", "X", nullptr, nullptr},         {"USER", "NOTES", nullptr, nullptr},
        {"@GRAPH", "GMEM7", "G-MEM", "G-MEM 7"},    {"@SSHEET", "@SNAME", "S-SHEET", "_SETTING"},
    };
    for (const Case& c : cases) {
        const char* group = memfile_item_group(c.folder, c.item);
        const std::string g = group != nullptr ? group : "";
        const char* name = memfile_item_entry_name(c.folder, c.item);
        EXPECT_EQ(g, c.group != nullptr ? c.group : "") << c.folder << "/" << c.item;
        EXPECT_EQ(name != nullptr ? std::string(name) : "", c.name != nullptr ? c.name : "")
            << c.folder << "/" << c.item;
    }
}

TEST_F(MemGroups, HandlerAnswers) {
    ASSERT_EQ(mcs_item_write("@GRAPH", "GMEM20", 0xD4, 4, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "VMEM6", 0x8A, 4, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "MAT_ANS", 0x8C, 4, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "MAT_a", 0x8C, 4, nullptr), 0);
    ASSERT_EQ(mcs_item_write("@DYNA", "COND", 0xD4, 4, nullptr), 0);
    ASSERT_EQ(mcs_folder_create("@LOCAL1X", nullptr), 0);
    ASSERT_EQ(mcs_item_write("@LOCAL1X", "A", 0xD4, 4, nullptr), 0);
    struct Case {
        const char* label;
        const char* group;
        int answer;
        const char* item;
    };
    const Case cases[] = {
        {"G-MEM 20", "G-MEM", 0, "GMEM20"},  {"G-MEM 21", "G-MEM", -1, ""},
        {"V-WIN 6", "V-WIN", 0, "VMEM6"},    {"V-WIN 7", "V-WIN", -1, ""},
        {"MAT a", "MAT_VCT", -1, ""},        {"MAT ANS", "MAT_VCT", 0, "MAT_ANS"},
        {"DYNA MEM", "DYNA MEM", 2, "COND"}, {"A", "@LOCAL1X", -1, ""},
        {"SETUP", "SETUP", 1, "SETUP"},      {"anything", "ALPHA MEM", 0, "ALPHAMEM"},
    };
    for (const Case& c : cases) {
        MemGroupItem item{};
        EXPECT_EQ(memfile_group_first_item(c.label, c.group, &item), c.answer) << c.label;
        if (c.answer != -1) {
            EXPECT_STREQ(item.item, c.item) << c.label;
        }
    }
    MemGroupItem item{};
    EXPECT_EQ(memfile_group_next_item("SETUP", "SETUP", 1, &item), -1);
    EXPECT_EQ(memfile_group_next_item("DYNA MEM", "DYNA MEM", 2, &item), -1);
    EXPECT_EQ(memfile_group_next_item("G-MEM 20", "G-MEM", 0, &item), -1);
}

// The item operation of a group item record: finding fills the data position, size and type
// byte; deleting removes the item; any other operation is refused.
TEST_F(MemGroups, ItemOperationFindsAndDeletes) {
    ASSERT_EQ(mcs_item_write("main", "1LIST3", 0x0A, 12, nullptr), 0);
    uint32_t size = 0;
    uint32_t data = 0;
    uint8_t type = 0;
    ASSERT_EQ(mcs_item_find("main", "1LIST3", &size, nullptr, &type, &data), 0);
    struct Case {
        const char* folder;
        const char* item;
        int op;
        int answer;
    };
    const Case cases[] = {
        {"main", "1LIST3", MEMFILE_GROUP_ITEM_FIND, 0},
        {"main", "1LIST4", MEMFILE_GROUP_ITEM_FIND, -1},
        {"nofolder", "1LIST3", MEMFILE_GROUP_ITEM_FIND, -1},
        {"main", "1LIST3", 2, -1},
        {"main", "1LIST3", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.item + " op " + std::to_string(c.op));
        MemGroupItem record{};
        std::snprintf(record.folder, sizeof record.folder, "%s", c.folder);
        std::snprintf(record.item, sizeof record.item, "%s", c.item);
        uint8_t got_type = 0xEE;
        EXPECT_EQ(memfile_group_item_op(&record, c.op, &got_type), c.answer);
        if (c.answer == 0) {
            EXPECT_EQ(record.size, size);
            EXPECT_EQ(record.data_pos, data);
            EXPECT_EQ(got_type, type);
        } else {
            EXPECT_EQ(record.size, 0u);
            EXPECT_EQ(got_type, 0xEE);
        }
    }
    MemGroupItem record{};
    std::snprintf(record.folder, sizeof record.folder, "main");
    std::snprintf(record.item, sizeof record.item, "1LIST3");
    EXPECT_EQ(memfile_group_item_op(&record, MEMFILE_GROUP_ITEM_DELETE, nullptr), 0);
    EXPECT_NE(mcs_item_find("main", "1LIST3", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(memfile_group_item_op(&record, MEMFILE_GROUP_ITEM_FIND, nullptr), -1);
    // Deleting what is not there is no error.
    EXPECT_EQ(memfile_group_item_op(&record, MEMFILE_GROUP_ITEM_DELETE, nullptr), 0);
}

TEST_F(MemGroups, BackupRoundTripsByteForByte) {
    ASSERT_EQ(item_list_create_filled(real(5), 1, 1, 3), MCS_OK);
    ASSERT_EQ(item_matrix_create(3, 2, 2, 1), MCS_OK);
    mcs_alpha_slot_set(2, real(9));
    system_state.list_file = 1;
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\BACKUP.jm3").c_str()), 0);
    const Bytes first = bytes("BACKUP.jm3");
    ASSERT_GT(first.size(), 32u);
    EXPECT_EQ(first[8], static_cast<uint8_t>(~'u'));

    mcs_reset();
    mcs_alpha_reset();
    system_state_reset();
    ASSERT_EQ(memfile_read(path("\\\\fls0\\BACKUP.jm3").c_str(), 0, nullptr, 0, nullptr), 0);
    ASSERT_EQ(fls_delete(path("\\\\fls0\\BACKUP.jm3").c_str()), 0);
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\BACKUP.jm3").c_str()), 0);
    EXPECT_EQ(bytes("BACKUP.jm3"), first);
}

TEST_F(MemGroups, EmptyBackupHoldsSetupAndAlphaMemory) {
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\B.jm3").c_str()), 0);
    EXPECT_EQ(bytes("B.jm3").size(), 32u + 20 + 24 + 200 + 20 + 24 + 696);
}

TEST_F(MemGroups, BackupWithoutRoomLeavesNoFile) {
    // A sparse file takes nearly all of the storage memory's 0x1006000 bytes.
    std::ofstream(pc("BIG.bin"), std::ios::binary).put(0);
    std::filesystem::resize_file(pc("BIG.bin"), 0x1006000);
    EXPECT_EQ(memfile_save_backup(path("\\\\fls0\\B.jm3").c_str()), FLS_ERR_NO_SPACE);
    EXPECT_FALSE(std::filesystem::exists(pc("B.jm3")));
}

TEST_F(MemGroups, PathEndingInABackslashTakesTheFirstItemsName) {
    const MemGroupRef ref{"ALPHA MEM", "ALPHA MEM"};
    const FlsHandle handle = memfile_write(path("\\\\fls0\\").c_str(), ref, 1, 32 + 20 + 24 + 696);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(memfile_finish(handle), 0);
    EXPECT_EQ(bytes("ALPHAMEM.jm1").size(), 32u + 20 + 24 + 696);
}

// The backup's progress popup names the file: i of 2n while the entries are sized, n when they
// are, n + i while they are written, then it closes.
TEST_F(MemGroups, TheBackupShowsItsProgressWithTheFilesName) {
    ASSERT_EQ(item_matrix_create(3, 2, 2, 1), MCS_OK);  // a third entry, MAT C
    static std::vector<std::tuple<std::string, int32_t, int32_t>> shown;
    shown.clear();
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.progress_file = [](const FlsChar* file, int32_t total, int32_t current) {
            shown.emplace_back(FlsWidePath(file).narrow(), total, current);
        };
        return h;
    }();
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\BACKUP.jm3").c_str(), &hooks), 0);
    const std::string file = "\\\\fls0\\BACKUP.jm3";
    const std::vector<std::tuple<std::string, int32_t, int32_t>> expected = {
        {file, 6, 0}, {file, 6, 1}, {file, 6, 2}, {file, 6, 3},
        {file, 6, 4}, {file, 6, 5}, {file, 0, 0},
    };
    EXPECT_EQ(shown, expected);
}

// After a whole reading the notebook's leftover folder "@T-RAX2" is gone, empty or not.
TEST_F(MemGroups, AWholeReadingRemovesTheNotebooksLeftoverFolder) {
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\B.jm3").c_str()), 0);
    for (const bool with_item : {false, true}) {
        ASSERT_EQ(mcs_folder_create("@T-RAX2", nullptr), 0);
        if (with_item) {
            ASSERT_EQ(mcs_item_write("@T-RAX2", "LEFT", 0xD4, 4, "abcd"), 0);
        }
        EXPECT_EQ(memfile_read(path("\\\\fls0\\B.jm3").c_str(), 0, nullptr, 0, nullptr), 0);
        EXPECT_NE(mcs_folder_find("@T-RAX2", nullptr, nullptr), 0) << "with an item: " << with_item;
    }
}

// A reading shows the busy indicator from its start and arms the break key.
TEST_F(MemGroups, AReadingShowsTheBusyIndicatorAndArmsTheBreakKey) {
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\B.jm3").c_str()), 0);
    busy_state_reset();
    static int first_frame = 0;
    first_frame = 0;
    busy_set_draw_hook([](int frame) {
        if (first_frame == 0) first_frame = frame;
        return 0;
    });
    const int32_t read = memfile_read(path("\\\\fls0\\B.jm3").c_str(), 0, nullptr, 0, nullptr);
    busy_set_draw_hook(nullptr);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(first_frame, 1);
    EXPECT_EQ(break_check_enabled.load(), 1);
    busy_state_reset();
}

// The converters one by one, each on an item of its own: the copy's bytes in the older form,
// the source untouched, and an item too small for its conversion left as it is.
TEST_F(MemGroups, EachConverterMakesItsOlderCopy) {
    using Converter = int (*)(const MemGroupItem&, MemfileOlderCopy*);
    Bytes stat_before(5 * 84, 0xFF);
    Bytes stat_after = stat_before;
    for (size_t base = 0; base < 5 * 84; base += 84) {
        std::fill(stat_after.begin() + static_cast<ptrdiff_t>(base + 40),
                  stat_after.begin() + static_cast<ptrdiff_t>(base + 54), 0);
        stat_after[base + 54] = 0x0F;
    }
    struct Case {
        const char* folder;
        const char* name;
        Converter convert;
        Bytes before;
        int expected;
        Bytes after;
    };
    const Case cases[] = {
        {"main",
         "3",
         memfile_conv_graph_fn,
         {0, 0, 0, 18, 0x90, '+', '1', 0},
         MEMFILE_COPY_MADE,
         {0, 0, 0, 2, 'X', '+', '1', 0}},
        {"main",
         "4",
         memfile_conv_graph_fn,
         {0, 0, 0, 5, 0x90, 0, 0, 0},
         MEMFILE_COPY_MADE,
         {0, 0, 0, 5, 'X', 0, 0, 0}},
        {"main",
         "STR2",
         memfile_conv_text,
         {0x90, 'A', 0x7F, 0x90},
         MEMFILE_COPY_MADE,
         {'X', 'A', 0x7F, 0x90}},  // a two-byte character keeps its second byte
        {"main",
         "STR3",
         memfile_conv_fmem,
         {'A', 0x90, 0, 0x90},
         MEMFILE_COPY_MADE,
         {'A', 'X', 0, 0x90}},  // the text ends at its 0 byte
        {FOLDER_STAT, "G_CNDEX", memfile_conv_stat_cond, stat_before, MEMFILE_COPY_MADE,
         stat_after},
        {"main", "5", memfile_conv_graph_fn, {0, 0, 18, 0}, MEMFILE_COPY_MADE, {0, 0, 18, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.name);
        ASSERT_EQ(mcs_item_write(c.folder, c.name, 0xC8, static_cast<uint32_t>(c.before.size()),
                                 c.before.data()),
                  0);
        const MemGroupItem item = memfile_test::group_item(c.folder, c.name);
        const uint32_t size = item.size;
        const uint32_t data = item.data_pos;
        MemfileOlderCopy copy{};
        ASSERT_EQ(c.convert(item, &copy), c.expected);
        ASSERT_NE(copy.data, nullptr);
        EXPECT_EQ(Bytes(copy.data, copy.data + copy.item.size), c.after);
        memfile_copy_free(copy);
        EXPECT_EQ(Bytes(mcs_at(data), mcs_at(data) + size), c.before);
    }
    // Three bytes hold no colour byte and no text: the item goes as it is.
    ASSERT_EQ(mcs_item_write("main", "6", 0xC8, 4, nullptr), 0);
    MemGroupItem small{};
    std::snprintf(small.folder, sizeof small.folder, "main");
    std::snprintf(small.item, sizeof small.item, "6");
    small.size = 3;
    MemfileOlderCopy copy{};
    EXPECT_EQ(memfile_conv_graph_fn(small, &copy), MEMFILE_COPY_UNCHANGED);
    EXPECT_EQ(copy.data, nullptr);
}

// A memory file with a damaged header is refused with the header's code before anything of it
// is read: main memory and the setup bytes stay exactly as they were.
TEST_F(MemGroups, DamagedHeadersChangeNothing) {
    ASSERT_EQ(item_list_create(1, 2, 3), MCS_OK);
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\GOOD.jm3").c_str()), 0);
    const std::string good = get("GOOD.jm3");
    ASSERT_EQ(item_list_delete(1, 2), MCS_OK);
    ASSERT_EQ(item_list_create(1, 5, 1), MCS_OK);
    system_state.list_file = 4;
    const McsArea area_before = mcs_area();
    const SystemState setup_before = system_state;

    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        bool reseal;
        int length_change;  // bytes added (or removed) at the end
        int32_t expected;
    };
    const Case cases[] = {
        {"no magic", 0, 'Y', true, 0, FLS_ERR_NOT_STORED_FILE},
        {"unknown type byte", 8, 'z', true, 0, FLS_ERR_NOT_STORED_FILE},
        {"byte 12 altered", 12, 0x11, false, 0, FLS_ERR_HEADER_FIXED},
        {"wrong check byte", CONTAINER_CHECK_A, 0xFF, false, 0, FLS_ERR_HEADER_CHECK},  // flipped
        {"item count 0", 31, 0, true, 0, FLS_ERR_HEADER_SIZE},
        {"one byte short", 0, 0, false, -1, FLS_ERR_HEADER_SIZE},
        {"one byte more", 0, 0, false, 1, FLS_ERR_HEADER_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = good;
        ContainerHeader header{};
        std::memcpy(header.bytes, file.data(), CONTAINER_HEADER_SIZE);
        fls_header_invert(header);
        if (c.length_change == 0) {
            header.bytes[c.at] = c.at == CONTAINER_CHECK_A ? header.bytes[c.at] ^ c.value : c.value;
        }
        if (c.reseal) {
            const uint8_t count_low = header.bytes[31];
            fls_header_seal(header);
            header.bytes[31] = c.at == 31 ? c.value : count_low;
            if (c.at == 30) header.bytes[30] = c.value;
        }
        if (c.at == 31) header.bytes[30] = 0;
        fls_header_invert(header);
        std::memcpy(file.data(), header.bytes, CONTAINER_HEADER_SIZE);
        if (c.length_change < 0) file.resize(file.size() - 1);
        if (c.length_change > 0) file.push_back('x');
        put("BAD.jm3", file);
        EXPECT_EQ(memfile_read(path("\\\\fls0\\BAD.jm3").c_str(), 0, nullptr, 0, nullptr),
                  c.expected);
        EXPECT_EQ(std::memcmp(&mcs_area(), &area_before, sizeof area_before), 0);
        EXPECT_EQ(std::memcmp(&system_state, &setup_before, sizeof setup_before), 0);
    }
}

// A generation-2 file: what the older model does not know stays out, the rest is rewritten.
TEST_F(MemGroups, SecondGenerationFileConvertsItems) {
    // Graph function 1: type word, style, colour byte 3 = 18, then "0x90" (the X variable).
    const uint8_t y1[8] = {0, 0, 0, 18, 0x90, '+', '1', 0};
    ASSERT_EQ(mcs_item_write("main", "1", 0xC8, sizeof y1, y1), 0);
    ASSERT_EQ(mcs_item_write("main", "GCOLOR", 0xC8, 20, nullptr), 0);
    ASSERT_EQ(item_list_create(1, 1, 2), MCS_OK);
    char list[9];
    char attr[9];
    item_list_name(1, 1, list);
    ASSERT_EQ(item_attr_name(attr, list), 0);

    const MemGroupRef ydata{"Y=DATA", "Y=DATA"};
    MemGroupItem item{};
    ASSERT_NE(memfile_group_first_item("Y=DATA", "Y=DATA", &item), -1);
    EXPECT_EQ(memfile_copy_item(item, nullptr, 1), 8);
    uint32_t size = 0;
    uint32_t count = 0;
    for (const MemGroupRef& ref : {ydata, MemGroupRef{"LISTFILE", "LISTFILE 1"}}) {
        size += 20;
        MemGroupItem it{};
        for (int i = memfile_group_first_item(ref.label, ref.group, &it); i != -1;
             i = memfile_group_next_item(ref.label, ref.group, i, &it)) {
            const int older = memfile_copy_item(it, nullptr, 1);
            if (older > 0) {
                ++count;
                size += 24 + static_cast<uint32_t>(older);
            }
            if (i == 0) break;
        }
    }
    const FlsHandle handle = memfile_write(path("\\\\fls0\\OLD.jm2").c_str(), ydata,
                                           static_cast<uint16_t>(count), size + 32);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(memfile_append_group(handle, MemGroupRef{"LISTFILE", "LISTFILE 1"}), 0);
    ASSERT_EQ(memfile_finish(handle), 0);
    const Bytes file = bytes("OLD.jm2");
    ASSERT_EQ(file.size(), size + 32);
    EXPECT_EQ(file[8], static_cast<uint8_t>(~'b'));
    // Y=DATA: one item (GCOLOR left out), Y1 with colour 2 and 'X'.
    EXPECT_EQ(be_get16(file.data() + 32 + 18), 1);
    const uint8_t* y = file.data() + 32 + 20 + 24;
    EXPECT_EQ(y[3], 2);
    EXPECT_EQ(y[4], 'X');
    // LISTFILE 1: the list without its companion.
    EXPECT_EQ(be_get16(file.data() + 32 + 20 + 24 + 8 + 18), 1);
    // Main memory is left as it was.
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find("main", "1", nullptr, nullptr, nullptr, &data), 0);
    EXPECT_EQ(mcs_at(data)[3], 18);
    EXPECT_EQ(mcs_at(data)[4], 0x90);
}

// A sheet written into a second-generation file: the packed parts and the trailer fall away,
// and the texts of its cells lose the one-byte X variable (0x90 becomes 'X'), except the string
// result of a formula whose value is stored and the second byte of a two-byte character.
TEST_F(MemGroups, SecondGenerationSheetDropsItsPackedPartsAndConvertsItsTexts) {
    using namespace byte_image;
    const auto le16 = [](Bytes& out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto le32 = [&](Bytes& out, uint32_t v) {
        le16(out, static_cast<uint16_t>(v));
        le16(out, static_cast<uint16_t>(v >> 16));
    };
    const auto entry = [](uint32_t offset, uint8_t flags) {
        return offset | 0x10u << 16 | uint32_t{flags} << 24;  // evaluated
    };
    Bytes sheet = {1, 1};  // format mark, packed parts present
    le16(sheet, 1);        // one value column
    le16(sheet, 0);
    le16(sheet, 2);  // two text columns
    le32(sheet, 128 + 12);
    le32(sheet, 0);
    le32(sheet, 128 + 12);  // column A's value record
    le32(sheet, 40);        // column A's text record
    le32(sheet, 16);        // column B's text record
    Bytes bitmap(128, 0);
    bitmap[0] = 0x40;  // row 2 keeps a value
    sheet.insert(sheet.end(), bitmap.begin(), bitmap.end());
    sheet.insert(sheet.end(), 12, 0x11);
    const size_t column_a = sheet.size();
    le32(sheet, 3);
    le32(sheet, entry(0, 0x02));   // A1: a string
    le32(sheet, entry(4, 0x06));   // A2: a formula with its value stored and a string result
    le32(sheet, entry(12, 0x06));  // A3: a formula with only its string result
    text(sheet, "\x90+1\0", 4);
    text(sheet, "=\x90\0\0\x90\0\0\0", 8);
    text(sheet, "=\x90*2\0\0\0\0\x90\x90\0\0", 12);
    const size_t column_b = sheet.size();
    le32(sheet, 2);
    le32(sheet, 0x0000FFFF);  // B1: empty
    le32(sheet, entry(0, 0x02));
    text(sheet, "\x7F\x90\x90\0", 4);  // a two-byte character, then the X variable
    const size_t store_end = sheet.size();
    for (uint32_t word : {1u, 4u, 1u, 0u}) le32(sheet, word);  // the attribute part
    sheet.insert(sheet.end(), 4, 0xF0);
    for (uint32_t word : {1u, 0u, 20u, 0u}) le32(sheet, word);  // the trailer
    ASSERT_EQ(
        mcs_item_write("@SSHEET", "S1", 0xD4, static_cast<uint32_t>(sheet.size()), sheet.data()),
        0);

    Bytes expected(sheet.begin(), sheet.begin() + static_cast<ptrdiff_t>(store_end));
    expected[1] = 0;
    for (size_t at : {column_a + 16, column_a + 16 + 5, column_a + 16 + 13, column_a + 16 + 20,
                      column_a + 16 + 21, column_b + 12 + 2}) {
        ASSERT_EQ(expected[at], 0x90) << at;
        expected[at] = 'X';
    }

    MemGroupItem item{};
    ASSERT_NE(memfile_group_first_item("S1", "S-SHEET", &item), -1);
    EXPECT_EQ(memfile_copy_item(item, nullptr, 1), static_cast<int>(store_end));
    MemfileOlderCopy copy{};
    ASSERT_EQ(memfile_copy_item(item, &copy, 0), MEMFILE_COPY_MADE);
    EXPECT_EQ(copy.item.size, store_end);
    EXPECT_EQ(Bytes(copy.data, copy.data + copy.item.size), expected);
    memfile_copy_free(copy);

    // The file's item record states the shorter size and the file holds nothing more.
    const MemGroupRef ref{"S-SHEET", "S1"};
    const uint32_t size = 32 + 20 + 24 + static_cast<uint32_t>(store_end);
    const FlsHandle handle = memfile_write(path("\\\\fls0\\SHEET.jm2").c_str(), ref, 1, size);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(memfile_finish(handle), 0);
    const Bytes file = bytes("SHEET.jm2");
    ASSERT_EQ(file.size(), size);
    EXPECT_EQ(be_get32(file.data() + 32 + 20 + 17), store_end);
    // Main memory keeps the sheet as it was.
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find("@SSHEET", "S1", nullptr, nullptr, nullptr, &data), 0);
    EXPECT_EQ(Bytes(mcs_at(data), mcs_at(data) + sheet.size()), sheet);
}

// A first-generation file written byte by byte: a graph memory of the older layout grows by the
// colour table and the extension; items the older files carry but this model passes over stay
// out.
TEST_F(MemGroups, FirstGenerationGraphMemoryGrows) {
    using namespace byte_image;
    constexpr uint32_t GMEM_SIZE = 600;
    Bytes body;
    text(body, "G-MEM 3\0\0\0\0\0\0\0\0\0\0\0", 18);
    be16(body, 1);
    text(body, "@GRAPH\0\0GMEM3\0\0\0", 16);
    body.push_back(0xFE);
    be32(body, GMEM_SIZE);
    text(body, "\0\0\0", 3);
    Bytes gmem(GMEM_SIZE, 0);
    gmem[3] = 1;  // one window record
    body.insert(body.end(), gmem.begin(), gmem.end());
    text(body, "PICTURE 1\0\0\0\0\0\0\0\0\0", 18);
    be16(body, 1);
    text(body, "main\0\0\0\0PICT1\0\0\0", 16);
    body.push_back(0x80);
    be32(body, 8);
    text(body, "\0\0\0", 3);
    body.insert(body.end(), 8, 0x11);

    ContainerHeader header{};
    memfile_header_build(static_cast<uint32_t>(32 + body.size()), header, MEMFILE_GEN1, 2);
    fls_header_invert(header);
    Bytes file(header.bytes, header.bytes + 32);
    file.insert(file.end(), body.begin(), body.end());
    put("OLD.jm1", std::string(file.begin(), file.end()));

    ASSERT_EQ(memfile_read(path("\\\\fls0\\OLD.jm1").c_str(), 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(item_size("@GRAPH", "GMEM3"), GMEM_SIZE + 552);
    EXPECT_EQ(item_size("main", "PICT1"), 0u);
}

// The Text commands of an older program are scaled by three.
TEST_F(MemGroups, TextCommandsAreRewritten) {
    struct Case {
        std::string text;
        std::string expected;  // empty: refused
    };
    const std::string TEXT = "\xF7\xA5";
    const Case cases[] = {
        {TEXT + "1+(2),3,\"S\"", TEXT + "(1+(2))\xA9"
                                        "3,(3)\xA9"
                                        "3,\"S\""},
        {TEXT + "(1+2,3,\"S\"", TEXT + "((1+2))\xA9"
                                       "3,(3)\xA9"
                                       "3,\"S\""},
        {TEXT + "1,2\r", ""},
        {"A+1", "A+1"},
    };
    for (const Case& c : cases) {
        Bytes item(10, 0);
        item.insert(item.end(), c.text.begin(), c.text.end());
        item.push_back(0);
        (void)mcs_item_delete("system", "P");
        ASSERT_EQ(mcs_item_write("system", "P", 0xC7,
                                 static_cast<uint32_t>((item.size() + 3) & ~3u), nullptr),
                  0);
        uint32_t data = 0;
        ASSERT_EQ(mcs_item_find("system", "P", nullptr, nullptr, nullptr, &data), 0);
        std::memset(mcs_at(data), 0, (item.size() + 3) & ~3u);
        std::memcpy(mcs_at(data), item.data(), item.size());
        const int answer = memfile_fixup_tokens("system", "P");
        EXPECT_EQ(answer, c.expected.empty() ? 0 : 1) << c.text;
        if (c.expected.empty()) continue;
        ASSERT_EQ(mcs_item_find("system", "P", nullptr, nullptr, nullptr, &data), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(mcs_at(data)) + 10), c.expected);
    }
}

TEST_F(MemGroups, RegionTexts) {
    char digits[4];
    memfile_hex4(0x0209, digits);
    EXPECT_EQ(std::string(digits, 4), "0209");
    model_region.store(MODEL_FRANCE);
    EXPECT_STREQ(memfile_region_code_text(), "2202");
    model_region.store(MODEL_GENERAL);
    EXPECT_STREQ(memfile_region_code_text(), "0202");
}

// The group of graph memory 3 meets an existing one: asked once for the group, No keeps it and
// the reading ends with -13.
TEST_F(MemGroups, NoToTheGroupQuestionKeepsTheStoredItem) {
    ASSERT_EQ(mcs_item_write("@GRAPH", "GMEM3", 0xD4, 8, "ABCDEFGH"), 0);
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\G.jm3").c_str()), 0);
    ASSERT_EQ(mcs_item_delete("@GRAPH", "GMEM3"), 0);
    ASSERT_EQ(mcs_item_write("@GRAPH", "GMEM3", 0xD4, 8, "abcdefgh"), 0);
    static int asked = 0;
    asked = 0;
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.overwrite_ask = [](const char*) { return ++asked, 3; };
        return h;
    }();
    EXPECT_EQ(memfile_read(path("\\\\fls0\\G.jm3").c_str(), 1, nullptr, 0, &hooks), FLS_ERR_EXISTS);
    EXPECT_EQ(asked, 1);
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find("@GRAPH", "GMEM3", nullptr, nullptr, nullptr, &data), 0);
    EXPECT_EQ(std::memcmp(mcs_at(data), "abcdefgh", 8), 0);
}

// AC in the same question stops the whole reading: the stored item stays and the reader answers
// "stopped" (the caller shows Break).
TEST_F(MemGroups, StopAtTheGroupQuestionEndsTheReading) {
    ASSERT_EQ(mcs_item_write("@GRAPH", "GMEM3", 0xD4, 8, "ABCDEFGH"), 0);
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\G.jm3").c_str()), 0);
    ASSERT_EQ(mcs_item_delete("@GRAPH", "GMEM3"), 0);
    ASSERT_EQ(mcs_item_write("@GRAPH", "GMEM3", 0xD4, 8, "abcdefgh"), 0);
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.overwrite_ask = [](const char*) { return static_cast<int>(MEMFILE_STOP); };
        return h;
    }();
    EXPECT_EQ(memfile_read(path("\\\\fls0\\G.jm3").c_str(), 1, nullptr, 0, &hooks),
              MEMFILE_READ_STOPPED);
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find("@GRAPH", "GMEM3", nullptr, nullptr, nullptr, &data), 0);
    EXPECT_EQ(std::memcmp(mcs_at(data), "abcdefgh", 8), 0);
}

}  // namespace
