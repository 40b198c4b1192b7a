// The main-memory mirror: where entries go and which names belong to it, the save (empty memory,
// unchanged files, pruning, program texts kept) and the rescue folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "storage/files/fls_folder.h"
#include "storage/graph/graph_funcs.h"
#include "storage/list_items.h"
#include "storage/mcs_folders.h"
#include "storage/memfile/memfile_group_list.h"
#include "storage/memfile/memfile_mirror_paths.h"
#include "storage/memfile/memfile_mirror_restore.h"
#include "storage/memfile/memfile_mirror_save.h"
#include "storage/memfile/memfile_rescue.h"
#include "storage/memfile/memfile_ui.h"
#include "storage/memfile/memfile_write.h"
#include "storage/storage_hooks.h"
#include "storage/tests/memfile_fixture.h"
#include "testsupport/file_size_limit.h"

namespace {

MemGroupEntry entry(const char* group, const char* name) {
    MemGroupEntry e{};
    std::memcpy(e.group, group, strnlen(group, 12));
    std::memcpy(e.name, name, strnlen(name, 12));
    return e;
}

using MemMirror = MemfileFolderTest;

TEST_F(MemMirror, EntriesAndTheirFiles) {
    const std::string root = MEMFILE_MIRROR_ROOT;
    struct Case {
        const char* group;
        const char* name;
        const char* path;  // below the root
    };
    const Case cases[] = {
        {"LISTFILE", "LIST 3", "LISTFILE\\LIST3.jm3"},
        {"LISTFILE", "LISTFILE 3", "LISTFILE\\FILE3.jm3"},
        {"LISTFILE", "LIST ANS", "LISTFILE\\LISTANS.jm3"},
        {"MAT_VCT", "MAT ANS", "MAT_VCT\\MATANS.jm3"},
        {"MAT_VCT", "VCT B", "MAT_VCT\\VCTB.jm3"},
        {"F-MEM", "F-MEM 12", "F-MEM\\F-MEM12.jm3"},
        {"SETUP", "SETUP", "SETUP.jm3"},
        {"ALPHA MEM", "ALPHA MEM", "ALPHAMEM.jm3"},
        {"@PICTPLT", "PICTPLOT", "@PICTPLT\\PICTPLOT.jm3"},
        // Programs, sheets and geometry files take the file names of program texts: a blank
        // or point inside stays, one at either end and the calculator's own characters are
        // escaped, a device name of the PC is wrapped.
        {"PROGRAM", "A B", "PROGRAM\\A B.jm3"},
        {"PROGRAM", "\3151.2", "PROGRAM\\_r_1.2.jm3"},  // r (0xCD) 1.2
        {"PROGRAM", "AUX", "PROGRAM\\_AUX_.jm3"},
        {"S-SHEET", "SHEET.", "SSHEET\\SHEET_p_.jm3"},
        {"@GEOM", "G\2111", "@GEOM\\G_+_1.jm3"},  // G + (0x89) 1
        // Pictures and captures are numbered in the root, names that hold blanks or other
        // characters of the other groups are escaped, and groups without a folder row and
        // without "@" get a folder of their own.
        {"PICTURE", "PICTURE 4", "PICT4.jm3"},
        {"CAPTURE", "CAPT 2", "CAPT2.jm3"},
        {"PYTHON", "my/app", "@PYTHON\\my%2Fapp.jm3"},
        {"@PICTPLT", "A B", "@PICTPLT\\A%20B.jm3"},
    };
    for (const Case& c : cases) {
        std::string path;
        ASSERT_EQ(memfile_mirror_path(root, path, entry(c.group, c.name), 0), 0) << c.name;
        EXPECT_EQ(path, root + "\\" + c.path);
        EXPECT_EQ(memfile_mirror_name_valid(path, 1), 1) << path;
    }
}

TEST_F(MemMirror, ValidNames) {
    const std::string root = std::string(MEMFILE_MIRROR_ROOT) + "\\";
    struct Case {
        const char* path;
        int valid;
    };
    const Case cases[] = {
        {"F-MEM\\F-MEM5.jm3", 1}, {"F-MEM\\F-MEM05.jm3", 0}, {"F-MEM\\F-MEM21.jm3", 0},
        {"TRAX4\\SU007.jm3", 1},  {"TRAX4\\SU100.jm3", 0},   {"TRAX4\\TRAX2.jm3", 1},
        {"GMEM\\gmem20.JM3", 1},  {"MAT_VCT\\MATa.jm3", 0},  {"PROGRAM\\Notes.txt", 1},
        {"SETUP.jm3", 1},         {"GAME.jm2", 0},           {"OTHER\\A.jm3", 0},
        {"@GEOM\\ANY.jm3", 1},    {"V-WIN\\VMEM7.jm3", 0},   {"noextension", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memfile_mirror_name_valid(root + c.path, 1), c.valid) << c.path;
    }
    EXPECT_EQ(memfile_mirror_name_valid(root + "GMEM", 0), 1);
    EXPECT_EQ(memfile_mirror_name_valid(root + "ELSE", 0), 0);
}

TEST_F(MemMirror, CompanionNames) {
    std::string shadow;
    EXPECT_EQ(memfile_shadow_name(shadow, "\\\\fls0\\@MainMem\\A.txt"), 1);
    EXPECT_EQ(shadow, "\\\\fls0\\@MainMem\\._A.txt");
    EXPECT_EQ(memfile_shadow_name(shadow, std::string(264, 'a')), 0);
    EXPECT_EQ(memfile_shadow_name(shadow, std::string(263, 'a')), 1);
    std::string owner;
    memfile_shadow_owner(owner, "\\\\fls0\\x\\._B.jm3");
    EXPECT_EQ(owner, "\\\\fls0\\x\\B.jm3");
}

TEST_F(MemMirror, EmptyMemoryMirrorsAsTwoFilesAndAnUnchangedSaveWritesNothing) {
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    EXPECT_EQ(memfile_mirror_failed, 0u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pc("@MainMem"))) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHAMEM.jm3", "SETUP.jm3"}));

    // An old time on both files: a save that rewrote one would give it a new one.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* name : {"@MainMem/ALPHAMEM.jm3", "@MainMem/SETUP.jm3"}) {
        std::filesystem::last_write_time(pc(name), old);
    }
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    for (const char* name : {"@MainMem/ALPHAMEM.jm3", "@MainMem/SETUP.jm3"}) {
        EXPECT_EQ(std::filesystem::last_write_time(pc(name)), old) << name;
    }
    // A changed setting rewrites its file only.
    system_state.list_file = 4;
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    EXPECT_NE(std::filesystem::last_write_time(pc("@MainMem/SETUP.jm3")), old);
    EXPECT_EQ(std::filesystem::last_write_time(pc("@MainMem/ALPHAMEM.jm3")), old);
}

// A file of the mirror rewritten on a storage that refuses the write keeps its old bytes, and no
// copy is left beside it; with room the same save rewrites it.
TEST_F(MemMirror, ARewriteThatFailsKeepsTheOldFile) {
    ASSERT_EQ(memfile_mirror_write(), 0);
    const std::string old_setup = get("@MainMem/SETUP.jm3");
    ASSERT_FALSE(old_setup.empty());
    const auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(pc("@MainMem"))) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    system_state.list_file = 4;
    {
        const FileSizeLimit full(16);  // less than the header of a memory file
        ASSERT_TRUE(full.ok());
        EXPECT_EQ(memfile_mirror_write(), MEMFILE_MIRROR_FAILED);
    }
    EXPECT_EQ(get("@MainMem/SETUP.jm3"), old_setup);
    EXPECT_EQ(listing(), before);
    ASSERT_EQ(memfile_mirror_write(), 0);
    EXPECT_NE(get("@MainMem/SETUP.jm3"), old_setup);
    EXPECT_EQ(listing(), before);
}

TEST_F(MemMirror, SavePrunesStaleFilesAndKeepsProgramTexts) {
    ASSERT_EQ(item_list_create(1, 3, 2), MCS_OK);
    system_state.list_file = 1;
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(pc("@MainMem/LISTFILE/LIST3.jm3")));
    EXPECT_TRUE(std::filesystem::exists(pc("@MainMem/LISTFILE/FILE1.jm3")));
    put("@MainMem/PROGRAM/Notes.txt", "text");
    put("@MainMem/PROGRAM/Old.jm3", "x");
    put("@MainMem/PROGRAM/._Old.jm3", "x");
    put("@MainMem/._Gone.jm3", "x");
    put("@MainMem/PCFOLDER/.keep.jm3", "x");

    ASSERT_EQ(item_list_delete(1, 3), MCS_OK);
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/LISTFILE")));
    EXPECT_TRUE(std::filesystem::exists(pc("@MainMem/PROGRAM/Notes.txt")));
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/PROGRAM/Old.jm3")));
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/PROGRAM/._Old.jm3")));
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/._Gone.jm3")));
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/PCFOLDER")));
    // A file of no mirror name is not deleted: it waits in the rescue folder.
    EXPECT_EQ(get("SAVE-F/PCFOLDER/.keep.jm3"), "x");
}

// Usage counts a cluster per folder and whole clusters per file; the need adds the folders a
// save will make and the program texts it keeps.
TEST_F(MemMirror, UsageAndNeedCountWholeClusters) {
    put("T/a.txt", "x");
    put("T/b.txt", std::string(5000, 'b'));
    put("T/sub/c.txt", std::string(4096, 'c'));
    uint32_t bytes = 7;
    ASSERT_EQ(memfile_folder_usage("\\\\fls0\\T", &bytes), 0);
    EXPECT_EQ(bytes, 7u + 4096 + 4096 + 8192 + 4096);
    // A folder with no entries, or none at all, adds nothing.
    const uint32_t before = bytes;
    EXPECT_EQ(memfile_folder_usage("\\\\fls0\\Absent", &bytes), 0);
    EXPECT_EQ(bytes, before);

    struct Case {
        std::vector<MemGroupEntry> list;
        bool rescue_folder;
        bool program_folder;
        uint32_t added;
    };
    const MemGroupEntry list3 = entry("LISTFILE", "LIST 3");
    const MemGroupEntry list4 = entry("LISTFILE", "LIST 4");
    const MemGroupEntry setup = entry("SETUP", "SETUP");
    const MemGroupEntry program = entry("PROGRAM", "A");
    const Case cases[] = {
        {{}, false, false, 2 * 4096},                 // the root and the rescue folder
        {{setup}, true, false, 4096},                 // a file in the root: no folder
        {{list3, list4}, true, false, 2 * 4096},      // LISTFILE once
        {{setup}, true, true, 4096 + 4096 + 8192},    // PROGRAM and one text of 5000
        {{program}, true, true, 4096 + 4096 + 8192},  // PROGRAM counted by its entry
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(pc("SAVE-F"));
        std::filesystem::remove_all(pc("@MainMem"));
        if (c.rescue_folder) std::filesystem::create_directories(pc("SAVE-F"));
        if (c.program_folder) {
            put("@MainMem/PROGRAM/Notes.txt", std::string(5000, 'n'));
            put("@MainMem/PROGRAM/Old.jm3", "not a text");
        }
        uint32_t estimate = 100;
        ASSERT_EQ(memfile_mirror_need(static_cast<int>(c.list.size()), &estimate, c.list.data()),
                  0);
        EXPECT_EQ(estimate, 100 + c.added) << c.list.size() << c.rescue_folder << c.program_folder;
    }
}

// The recursion formulas go into their file with the recursion type stamped in; an unchanged
// second save finds the file as it would write it and leaves it alone.
TEST_F(MemMirror, AnUnchangedSaveLeavesTheRecursionFileAlone) {
    const uint8_t formula[] = {'A', 0x89, '1', 0};
    ASSERT_EQ(recur_formula_write(1, formula), 0);
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    ASSERT_TRUE(std::filesystem::exists(pc("@MainMem/RECUR.jm3")));
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(pc("@MainMem/RECUR.jm3"), old);
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    EXPECT_EQ(std::filesystem::last_write_time(pc("@MainMem/RECUR.jm3")), old);
}

// The save's progress popup ("Preparing USB") counts every entry twice, once while the room is
// judged and once while the files are written, fills its bar at the end and closes.
TEST_F(MemMirror, TheSaveShowsItsProgressOverBothPasses) {
    static std::vector<std::pair<int32_t, int32_t>> shown;
    shown.clear();
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.progress_usb = [](int32_t total, int32_t current) { shown.emplace_back(total, current); };
        return h;
    }();
    ASSERT_EQ(memfile_mirror_save(&hooks), 0);  // SETUP and ALPHA MEM: 2 entries
    const std::vector<std::pair<int32_t, int32_t>> expected = {{4, 0}, {4, 1}, {4, 2},
                                                               {4, 3}, {4, 4}, {0, 0}};
    EXPECT_EQ(shown, expected);
}

TEST_F(MemMirror, AFileInTheWayOfTheMirrorIsRenamedAside) {
    put("@MainMem", "a file");
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    EXPECT_EQ(get("@MainMem1"), "a file");
    EXPECT_TRUE(std::filesystem::is_directory(pc("@MainMem")));
}

TEST_F(MemMirror, RescuedTextsTakeTildeNames) {
    for (int round = 0; round < 3; ++round) {
        put("@MainMem/PROGRAM/A.txt", "text " + std::to_string(round));
        ASSERT_EQ(memfile_rescue(std::string(MEMFILE_MIRROR_ROOT) + "\\PROGRAM\\A.txt"), 0);
    }
    EXPECT_EQ(get("SAVE-F/PROGRAM/A.txt"), "text 0");
    EXPECT_EQ(get("SAVE-F/PROGRAM/A~1.txt"), "text 1");
    EXPECT_EQ(get("SAVE-F/PROGRAM/A~2.txt"), "text 2");
}

TEST_F(MemMirror, RescueAroundWhatIsInTheWay) {
    // A file named PROGRAM at the top of the rescue folder: the text goes into PROGRAM~1.
    put("SAVE-F/PROGRAM", "a file");
    put("@MainMem/PROGRAM/B.txt", "b");
    ASSERT_EQ(memfile_rescue(std::string(MEMFILE_MIRROR_ROOT) + "\\PROGRAM\\B.txt"), 0);
    EXPECT_EQ(get("SAVE-F/PROGRAM~1/B.txt"), "b");
    // A companion without its owner takes the name: the file becomes C~1.
    put("SAVE-F/._C.jm3", "c");
    put("@MainMem/C.jm3", "new");
    ASSERT_EQ(memfile_rescue(std::string(MEMFILE_MIRROR_ROOT) + "\\C.jm3"), 0);
    EXPECT_EQ(get("SAVE-F/C~1.jm3"), "new");
}

// A rescued folder whose name is taken gets a "~n" form cut so that the deepest path in it, not
// only its own, stays within 263 characters.
TEST_F(MemMirror, ARescuedFolderKeepsItsDeepestPathWithinTheLimit) {
    const std::string file(239, 'f');  // \\fls0\SAVE-F\LONGNAME\ and it: 262 characters
    put("@MainMem/LONGNAME/" + file, "deep");
    std::filesystem::create_directories(pc("SAVE-F/LONGNAME"));
    ASSERT_EQ(memfile_rescue(std::string(MEMFILE_MIRROR_ROOT) + "\\LONGNAME"), 0);
    EXPECT_EQ(get("SAVE-F/LONGNAM~1/" + file), "deep");
    EXPECT_EQ((std::string(MEMFILE_RESCUE_ROOT) + "\\LONGNAM~1\\" + file).size(), 263u);
}

TEST_F(MemMirror, RescueFolderBlockedByAFile) {
    std::string rescue;
    memfile_rescue_folder_path(rescue);
    EXPECT_EQ(rescue, "\\\\fls0\\SAVE-F");
    put("SAVE-F", "in the way");
    put("@MainMem/D.jm3", "d");
    ASSERT_EQ(memfile_rescue(std::string(MEMFILE_MIRROR_ROOT) + "\\D.jm3"), 0);
    EXPECT_EQ(get("SAVE-F1"), "in the way");
    EXPECT_EQ(get("SAVE-F/D.jm3"), "d");
}

}  // namespace

namespace {

uint32_t item_size(const char* folder, const char* item) {
    uint32_t size = 0;
    return mcs_item_find(folder, item, &size, nullptr, nullptr, nullptr) == 0 ? size : 0;
}

// Saved, changed, restored: main memory holds what the mirror holds again.
TEST_F(MemMirror, RestoreBringsBackWhatTheMirrorHolds) {
    ASSERT_EQ(item_list_create(1, 3, 4), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR2", 4, "abc"), MCS_OK);
    system_state.list_file = 1;
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    char list[9];
    item_list_name(1, 3, list);
    const uint32_t list_size = item_size("main", list);

    // Changed while the PC had the storage memory: a new string (not in the mirror) goes, the
    // list comes back, the setup comes back.
    ASSERT_EQ(item_list_delete(1, 3), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR3", 4, "xyz"), MCS_OK);
    system_state.list_file = 5;
    EXPECT_EQ(memfile_mirror_restore(nullptr), 0);
    EXPECT_EQ(item_size("main", list), list_size);
    EXPECT_NE(item_size("main", "STR2"), 0u);
    EXPECT_EQ(item_size("main", "STR3"), 0u);
    EXPECT_EQ(system_state.list_file, 1);
}

// A mirror the PC removed as a whole cannot be restored: main memory stays as it is and the
// failure box says so.
TEST_F(MemMirror, ARestoreWithoutItsMirrorShowsTheFailureBox) {
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR2", 4, "abc"), MCS_OK);
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    std::filesystem::remove_all(pc("@MainMem"));
    static int boxes = 0;
    boxes = 0;
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.mirror_failed_box = [] { ++boxes; };
        return h;
    }();
    EXPECT_EQ(memfile_mirror_restore(&hooks), MEMFILE_MIRROR_FAILED);
    EXPECT_EQ(boxes, 1);
    EXPECT_NE(item_size("main", "STR2"), 0u);
}

// The scripts of the Python application go through the mirror in a folder of their own and
// come back as they were.
TEST_F(MemMirror, PythonScriptsGoThroughTheMirror) {
    ASSERT_EQ(mcs_folder_create("@PYTHON", nullptr), 0);
    ASSERT_EQ(mcs_item_write("@PYTHON", "SCRIPT", 0xD4, 8, "print(1"), 0);
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    EXPECT_EQ(get("@MainMem/@PYTHON/SCRIPT.jm3").size(), 32u + 20 + 24 + 8);
    ASSERT_EQ(mcs_item_delete("@PYTHON", "SCRIPT"), 0);
    EXPECT_EQ(memfile_mirror_restore(nullptr), 0);
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find("@PYTHON", "SCRIPT", nullptr, nullptr, nullptr, &data), 0);
    EXPECT_EQ(std::memcmp(mcs_at(data), "print(1", 8), 0);
    EXPECT_FALSE(std::filesystem::exists(pc("SAVE-F")));
}

// The steps of the restore one by one: the counting walk stops at its depth limit, the setup
// phase reads the setup back or, for a damaged file, moves it aside and keeps the setup as it
// was, and add-ins go to the storage root unless a folder of their name is in the way.
TEST_F(MemMirror, RestoreStepsOneByOne) {
    put("T/a.jm3", "a");
    put("T/.h.jm3", "h");
    put("T/X1/b.jm3", "b");
    put("T/X1/X2/c.jm3", "c");
    put("T/X1/X2/X3/d.jm3", "d");
    for (const auto& [limit, files] : {std::pair{0, 2}, {1, 3}, {2, 4}, {3, 5}}) {
        int32_t count = 10;
        ASSERT_EQ(memfile_mirror_count_files("\\\\fls0\\T", limit, 0, &count), 0);
        EXPECT_EQ(count, 10 + files) << limit;
    }

    system_state.list_file = 1;
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    system_state.list_file = 5;
    MemfileRestoreState state;
    state.total = 3;
    ASSERT_EQ(memfile_mirror_restore_setup(state), 0);
    EXPECT_EQ(system_state.list_file, 1);
    EXPECT_EQ(state.done, 1);
    EXPECT_EQ(state.error, 0);

    put("@MainMem/SETUP.jm3", "not a memory file");
    system_state.list_file = 5;
    ASSERT_EQ(memfile_mirror_restore_setup(state), 0);
    EXPECT_EQ(system_state.list_file, 5);
    EXPECT_EQ(state.done, 2);
    EXPECT_EQ(state.error, MEMFILE_MIRROR_FAILED);
    EXPECT_EQ(get("SAVE-F/SETUP.jm3"), "not a memory file");
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/SETUP.jm3")));
    // Without the file the phase has nothing to do.
    ASSERT_EQ(memfile_mirror_restore_setup(state), 0);
    EXPECT_EQ(state.done, 2);

    put("@MainMem/Game.ja3", "add-in");
    EXPECT_EQ(memfile_move_addin("\\\\fls0\\Game.ja3", "\\\\fls0\\@MainMem\\Game.ja3"), 0);
    EXPECT_EQ(get("Game.ja3"), "add-in");
    std::filesystem::create_directories(pc("Tool.ja3"));
    put("@MainMem/Tool.ja3", "tool");
    EXPECT_EQ(memfile_move_addin("\\\\fls0\\Tool.ja3", "\\\\fls0\\@MainMem\\Tool.ja3"), 0);
    EXPECT_EQ(get("SAVE-F/Tool.ja3"), "tool");
    EXPECT_TRUE(std::filesystem::is_directory(pc("Tool.ja3")));
}

TEST_F(MemMirror, RestoreReadsAndRescuesWhatAPcDropped) {
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR4", 4, "abc"), MCS_OK);
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    // A second-generation memory file made elsewhere, copied into the root.
    ASSERT_EQ(memfile_save_backup(path("\\\\fls0\\GAME.jm2").c_str()), 0);
    std::filesystem::rename(pc("GAME.jm2"), pc("@MainMem/GAME.jm2"));
    put("@MainMem/.hidden.jm3", "h");
    put("@MainMem/PICTURE.jq3", "not a memory file");
    ASSERT_EQ(mcs_delete_by_kind(MCS_KIND_TEXT, "STR4"), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR9", 4, "new"), MCS_OK);
    // The files restore STR4; GAME.jm2 is read (STR9 was cleared before) and then rescued.
    EXPECT_EQ(memfile_mirror_restore(nullptr), 0);
    EXPECT_NE(item_size("main", "STR4"), 0u);
    EXPECT_TRUE(std::filesystem::exists(pc("SAVE-F/GAME.jm2")));
    EXPECT_TRUE(std::filesystem::exists(pc("SAVE-F/.hidden.jm3")));
    EXPECT_TRUE(std::filesystem::exists(pc("SAVE-F/PICTURE.jq3")));
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/GAME.jm2")));
}

// The progress popup counts every file of the mirror and reaches its end; MENU is locked for the
// whole restore and given back its level afterwards.
TEST_F(MemMirror, RestoreShowsItsProgressWithMenuLocked) {
    ASSERT_EQ(item_list_create(1, 3, 4), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR2", 4, "abc"), MCS_OK);
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    put("@MainMem/.hidden.jm3", "h");
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pc("@MainMem"))) {
        if (e.is_regular_file()) ++files;
    }
    static std::vector<std::pair<int32_t, int32_t>> calls;
    static int lock = 0;
    static int lock_seen = -1;
    calls.clear();
    lock = 0;
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.progress_mirror = [](int32_t total, int32_t current) {
            calls.emplace_back(total, current);
            lock_seen = lock;
        };
        h.menu_lock = [](int level) {
            const int previous = lock;
            lock = level;
            return previous;
        };
        return h;
    }();
    EXPECT_EQ(memfile_mirror_restore(&hooks), 0);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), std::make_pair(files, 0)) << "opened for every file";
    EXPECT_EQ(calls[calls.size() - 2], std::make_pair(files, files)) << "every file handled";
    EXPECT_EQ(calls.back(), std::make_pair(0, 0)) << "closed";
    EXPECT_EQ(lock_seen, MEMFILE_MENU_LOCKED);
    EXPECT_EQ(lock, 0) << "MENU given back";
}

// A hidden setup file is one a PC left, not the mirror's: the setup phase does not read it,
// the files phase moves it to the rescue folder, and it counts once in the progress.
TEST_F(MemMirror, AHiddenSetupFileIsRescuedNotRead) {
    system_state.list_file = 1;
    ASSERT_EQ(memfile_mirror_save(nullptr), 0);
    system_state.list_file = 5;
    const std::string setup = get("@MainMem/SETUP.jm3");
    ASSERT_FALSE(setup.empty());
    ASSERT_EQ(fls_set_hidden(pc("@MainMem/SETUP.jm3")), FLS_OK);
    FlsSearch search = 0;
    FlsChar name[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    ASSERT_EQ(fls_find_first(path("\\\\fls0\\@MainMem\\SETUP.jm3").c_str(), &search, name, &info),
              FLS_OK);
    (void)fls_find_close(search);
    if ((info.type_word & FLS_ATTR_HIDDEN) == 0) GTEST_SKIP() << "no extended attributes here";

    MemfileRestoreState state;
    state.total = 1;
    ASSERT_EQ(memfile_mirror_restore_setup(state), 0);
    EXPECT_EQ(system_state.list_file, 5) << "not read";
    EXPECT_EQ(state.done, 0);
    EXPECT_EQ(state.error, 0);
    EXPECT_EQ(get("@MainMem/SETUP.jm3"), setup);

    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pc("@MainMem"))) {
        if (e.is_regular_file()) ++files;
    }
    static std::vector<std::pair<int32_t, int32_t>> calls;
    calls.clear();
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.progress_mirror = [](int32_t total, int32_t current) {
            calls.emplace_back(total, current);
        };
        return h;
    }();
    EXPECT_EQ(memfile_mirror_restore(&hooks), 0);
    EXPECT_EQ(get("SAVE-F/SETUP.jm3"), setup);
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem/SETUP.jm3")));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), std::make_pair(files, 0));
    EXPECT_EQ(calls[calls.size() - 2], std::make_pair(files, files)) << "handled once";
}

// A save without room shows its error box with MENU locked and gives MENU back afterwards; the
// failure is remembered for the next restore.
TEST_F(MemMirror, AFailedSaveShowsItsBoxWithMenuLocked) {
    // A sparse file takes nearly all of the storage memory.
    std::ofstream(pc("BIG.bin"), std::ios::binary).put(0);
    std::filesystem::resize_file(pc("BIG.bin"), 0x1006000);
    static int lock = 0;
    static std::vector<std::pair<int32_t, int>> boxes;  // code and the lock while it showed
    lock = 0;
    boxes.clear();
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.menu_lock = [](int level) {
            const int previous = lock;
            lock = level;
            return previous;
        };
        h.mirror_failed_box = [] { boxes.emplace_back(MEMFILE_MIRROR_FAILED, lock); };
        return h;
    }();
    static const StorageUiHooks ui = [] {
        StorageUiHooks h{};
        h.error_box = [](int32_t code) {
            boxes.emplace_back(code, lock);
            return 0;
        };
        return h;
    }();
    storage_set_ui_hooks(&ui);
    EXPECT_EQ(memfile_mirror_save(&hooks), 0);
    storage_set_ui_hooks(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(int32_t{MEMFILE_MIRROR_NO_ROOM}, MEMFILE_MENU_LOCKED));
    EXPECT_EQ(lock, 0) << "MENU given back";
    EXPECT_EQ(memfile_mirror_failed, 1u);
    EXPECT_FALSE(std::filesystem::exists(pc("@MainMem")));
    memfile_mirror_failed = 0;
}

// Program texts in "PROGRAM": the program interpreter's part is played by a reader that makes
// a program item of the file's bytes.
namespace program_texts {

int asked = 0;
int answer = 1;

int read(const FlsChar* path, char* name, int* name_ok, std::vector<uint8_t>* item) {
    const std::string text = FlsWidePath(path).narrow();
    const size_t slash = text.rfind('\\');
    const std::string file = text.substr(slash + 1, text.size() - slash - 5);
    std::strncpy(name, file.c_str(), 8);
    name[8] = 0;
    *name_ok = 1;
    std::string relative = text.substr(7);  // after "\\\\fls0\\"
    for (char& c : relative) c = c == '\\' ? '/' : c;
    std::ifstream in(host_storage_root() / relative, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    item->assign((10 + body.size() + 1 + 3) & ~size_t{3}, 0);
    std::memcpy(item->data() + 10, body.data(), body.size());
    return 0;
}

int ask(const char*) {
    ++asked;
    return answer;
}

}  // namespace program_texts

TEST_F(MemMirror, ProgramTextsBecomePrograms) {
    static const MemfileUi hooks = [] {
        MemfileUi h{};
        h.program_text_read = program_texts::read;
        h.overwrite_ask = program_texts::ask;
        return h;
    }();
    const auto program = [](const char* name, const char* text, uint8_t password) {
        std::vector<uint8_t> item((10 + std::strlen(text) + 1 + 3) & ~size_t{3}, 0);
        item[0] = password;
        std::memcpy(item.data() + 10, text, std::strlen(text));
        (void)mcs_item_delete("system", name);  // programs are never overwritten in place
        ASSERT_EQ(
            mcs_item_write("system", name, 0xC7, static_cast<uint32_t>(item.size()), item.data()),
            0);
    };
    const auto text_of = [](const char* name) {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_item_find("system", name, &size, nullptr, nullptr, &data) != 0)
            return std::string();
        return std::string(reinterpret_cast<const char*>(mcs_at(data) + 10));
    };
    program("SAME", "1+2", 0);
    program("OLD", "old", 0);
    program("KEPT", "mine", 0);
    program("LOCKED", "secret", 7);
    ASSERT_EQ(memfile_mirror_save(&hooks), 0);  // the programs' own memory files
    put("@MainMem/PROGRAM/SAME.txt", "1+2");
    put("@MainMem/PROGRAM/OLD.txt", "new");
    put("@MainMem/PROGRAM/KEPT.txt", "theirs");
    put("@MainMem/PROGRAM/LOCKED.txt", "open");
    put("@MainMem/PROGRAM/NEW.txt", "fresh");
    program_texts::asked = 0;
    program_texts::answer = 1;
    EXPECT_EQ(memfile_mirror_restore(&hooks), 0);
    EXPECT_EQ(text_of("SAME"), "1+2");
    EXPECT_EQ(text_of("OLD"), "new");
    EXPECT_EQ(text_of("KEPT"), "theirs");
    EXPECT_EQ(text_of("LOCKED"), "secret") << "a protected program is never replaced";
    EXPECT_EQ(text_of("NEW"), "fresh");
    EXPECT_EQ(program_texts::asked, 2) << "OLD and KEPT differ; SAME is left without a question";
    EXPECT_EQ(get("@MainMem/PROGRAM/OLD.txt"), "new") << "texts stay in the mirror";

    program("KEPT", "mine", 0);
    ASSERT_EQ(memfile_mirror_save(&hooks), 0);
    program_texts::answer = 3;
    program_texts::asked = 0;
    EXPECT_EQ(memfile_mirror_restore(&hooks), 0);
    EXPECT_EQ(text_of("KEPT"), "mine") << "no keeps the program";
    EXPECT_EQ(program_texts::asked, 1);
}

TEST_F(MemMirror, AfterAFailedSaveTheRestoreOnlyRescues) {
    put("@MainMem/PROGRAM/A.txt", "text");
    memfile_mirror_failed = 1;
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR5", 4, "abc"), MCS_OK);
    EXPECT_EQ(memfile_mirror_restore(nullptr), 0);
    EXPECT_EQ(memfile_mirror_failed, 0u);
    EXPECT_NE(item_size("main", "STR5"), 0u);
    EXPECT_EQ(get("SAVE-F/PROGRAM/A.txt"), "text");
}

}  // namespace
