// The storage-memory area's refusals and its consistency check: refused operations answer their
// code and change nothing, and each kind of damage is found and never followed.

#include "storage/tests/mcs_area_fixture.h"

namespace {

TEST_F(McsAreaErrors, RefusedOperationsAnswerTheirCodeAndChangeNothing) {
    // The notebook reads below take no folder name: they find N, which is here, and not I, which
    // is in main.
    ASSERT_EQ(mcs_folder_create("@FOLV", nullptr), 0);
    // 16 bytes long. The overwrite cases build on that: 20 bytes are more than the item holds,
    // offset 16 is just past its end, and 8 bytes from offset 12 run over it.
    ASSERT_EQ(mcs_item_write("main", "I", 0x85, 16, pattern(16, 1).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "LOCK", 0x85, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "USE", 0x85, 8, nullptr), 0);
    // Bit 6 of the flags forbids overwriting, by a write as well as by a copy onto the item.
    ASSERT_EQ(mcs_item_write("main", "RO", 0x85 | 0x40, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("@FOLV", "N", 0xD4, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("@FOLV", "NU", 0xD4, 8, nullptr), 0);
    // The flags go in after the items are written, because a write to a locked or used item would
    // be refused.
    set_item_flags("main", "LOCK", MCS_ITEM_LOCKED, 0x85);
    set_item_flags("main", "USE", 0x04, 0x85);
    // 0x02 here and 0x04 on USE are different bits, yet both lead to the in-use answer.
    set_item_flags("@FOLV", "NU", 0x02, 0xD4);
    // Only 64 bytes, although one case passes this as the source of 61440: the refusal has to come
    // before the source is read.
    const uint8_t src[64] = {};
    uint8_t out[64];

    // One refused call and the code it must answer. The operation is a plain function pointer, so
    // the lambdas can capture nothing and get the source and the output buffer as arguments.
    struct Case {
        const char* what;
        int (*op)(const uint8_t*, uint8_t*);
        int code;
    };
    // Sizes of 10, 6 and 2 fail because they are no multiples of 4. 61440 is the size of the whole
    // area, which cannot be had beside the items already there. The notebook cases rest on the 8
    // bytes of N: 12 is too long, offset 8 is at the end, and 8 bytes from offset 4 run past it.
    const Case cases[] = {
        {"write, no folder",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write("nofold", "I", 0x85, 8, s); },
         MCS_CODE_FOLDER_NOT_FOUND},
        {"write, empty name",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write("main", "", 0x85, 8, s); },
         MCS_CODE_NO_NAME},
        {"write, null folder",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write(nullptr, "I", 0x85, 8, s); },
         MCS_CODE_NO_NAME},
        {"write, size 10",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write("main", "I", 0x85, 10, s); },
         MCS_CODE_SIZE_ALIGN},
        {"write, locked",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write("main", "LOCK", 0x85, 8, s); },
         MCS_CODE_ITEM_LOCKED},
        {"write, in use",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write("main", "USE", 0x85, 8, s); },
         MCS_CODE_ITEM_IN_USE},
        {"write, bit 6",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write("main", "RO", 0x85, 8, s); },
         MCS_CODE_NO_OVERWRITE},
        {"write, grow past room",
         [](const uint8_t* s, uint8_t*) { return mcs_item_write("main", "I", 0x85, 61440, s); },
         MCS_CODE_NO_ROOM_GROW},
        {"find, absent",
         [](const uint8_t*, uint8_t*) {
             // The outputs of a find are optional; null is passed for those that are not wanted.
             return mcs_item_find("main", "NONE", nullptr, nullptr, nullptr, nullptr);
         },
         MCS_CODE_ITEM_NOT_FOUND},
        {"delete, locked", [](const uint8_t*, uint8_t*) { return mcs_item_delete("main", "LOCK"); },
         MCS_CODE_ITEM_LOCKED},
        {"delete, in use", [](const uint8_t*, uint8_t*) { return mcs_item_delete("main", "USE"); },
         MCS_CODE_ITEM_IN_USE},
        {"grow, 6", [](const uint8_t*, uint8_t*) { return mcs_item_grow("main", "I", 6); },
         MCS_CODE_SIZE_ALIGN},
        {"grow, past room",
         [](const uint8_t*, uint8_t*) { return mcs_item_grow("main", "I", 61440); },
         MCS_CODE_NO_ROOM_GROW},
        {"grow, locked", [](const uint8_t*, uint8_t*) { return mcs_item_grow("main", "LOCK", 4); },
         MCS_CODE_ITEM_LOCKED},
        {"insert, 2",
         [](const uint8_t* s, uint8_t*) { return mcs_item_insert_bytes("main", "I", 0, 2, s); },
         MCS_CODE_SIZE_ALIGN},
        {"insert, past room",
         [](const uint8_t*, uint8_t*) {
             // Without a source there is nothing to read, so only the size can be the reason for
             // the refusal.
             return mcs_item_insert_bytes("main", "I", 0, 61440, nullptr);
         },
         MCS_CODE_NO_ROOM_GROW},
        {"overwrite, short",
         [](const uint8_t* s, uint8_t*) { return mcs_item_overwrite_bytes("main", "I", 0, 20, s); },
         MCS_CODE_OVERWRITE_SHORT},
        {"overwrite, offset",
         [](const uint8_t* s, uint8_t*) { return mcs_item_overwrite_bytes("main", "I", 16, 1, s); },
         MCS_CODE_OVERWRITE_OFFSET},
        {"overwrite, range",
         [](const uint8_t* s, uint8_t*) { return mcs_item_overwrite_bytes("main", "I", 12, 8, s); },
         MCS_CODE_OVERWRITE_RANGE},
        {"overwrite, in use",
         [](const uint8_t* s, uint8_t*) {
             // Offset 0 and 4 bytes fit the 8-byte item, so the in-use flag alone decides.
             return mcs_item_overwrite_bytes("main", "USE", 0, 4, s);
         },
         MCS_CODE_ITEM_IN_USE},
        {"cut, locked",
         [](const uint8_t*, uint8_t*) { return mcs_item_cut_bytes("main", "LOCK", 0, 4); },
         MCS_CODE_ITEM_LOCKED},
        {"copy, absent",
         [](const uint8_t*, uint8_t*) { return mcs_item_copy("main", "NONE", "main", "J"); },
         MCS_CODE_ITEM_NOT_FOUND},
        {"copy, in use",
         [](const uint8_t*, uint8_t*) { return mcs_item_copy("main", "USE", "main", "J"); },
         MCS_CODE_ITEM_IN_USE},
        {"copy, onto bit 6",
         [](const uint8_t*, uint8_t*) { return mcs_item_copy("main", "I", "main", "RO"); },
         MCS_CODE_NO_OVERWRITE},
        {"move, locked",
         [](const uint8_t*, uint8_t*) { return mcs_item_move("main", "LOCK", "system", "J"); },
         MCS_CODE_ITEM_LOCKED},
        {"move, no folder",
         [](const uint8_t*, uint8_t*) { return mcs_item_move("main", "I", "nofold", "J"); },
         MCS_CODE_FOLDER_NOT_FOUND},
        {"rename, in use",
         [](const uint8_t*, uint8_t*) { return mcs_item_rename("main", "USE", "J"); },
         MCS_CODE_ITEM_IN_USE},
        {"notebook, short",
         [](const uint8_t*, uint8_t* o) { return mcs_notebook_read_bytes("N", 0, 12, o); },
         MCS_CODE_READ_SHORT},
        {"notebook, offset",
         [](const uint8_t*, uint8_t* o) { return mcs_notebook_read_bytes("N", 8, 1, o); },
         MCS_CODE_READ_OFFSET},
        {"notebook, range",
         [](const uint8_t*, uint8_t* o) { return mcs_notebook_read_bytes("N", 4, 8, o); },
         MCS_CODE_READ_RANGE},
        {"notebook, in use",
         [](const uint8_t*, uint8_t* o) { return mcs_notebook_read_bytes("NU", 0, 4, o); },
         MCS_CODE_ITEM_IN_USE},
        {"notebook, absent",
         [](const uint8_t*, uint8_t* o) { return mcs_notebook_read_bytes("I", 0, 4, o); },
         MCS_CODE_ITEM_NOT_FOUND},
    };
    // Taken once for the whole table: the cases share one state, and a refusal that changed a byte
    // would show up in its own round and in those after it.
    const Bytes before = area_image();
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(src, out), c.code) << c.what;
        EXPECT_EQ(area_image(), before) << c.what;
    }
}

// Making an item tests the room first, the names and the folder after it: in a full main memory a
// write that would make an item answers 80 whatever its names; with room, their own codes.
TEST_F(McsAreaErrors, CreateTestsTheRoomBeforeTheNamesAndTheFolder) {
    // The item and its 20-byte directory entry leave exactly 24 bytes. A new item of 4 bytes just
    // fits with its entry, while one of 8 needs 28.
    ASSERT_EQ(mcs_item_write("main", "FILL", 0x85, 61440 - 20 - 24, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 24u);
    // A write and its expected code. The first four rows need 28 bytes and fail on room, even with
    // a bad name or folder; the next three need 24 and get as far as their own error. The last
    // overwrites FILL, which needs no new entry. It has to stay last, because shrinking FILL frees
    // the room that the other rows count on being short.
    struct Case {
        const char* folder;
        const char* item;
        uint32_t size;
        int code;
    } cases[] = {
        {"nofold", "I", 8, MCS_CODE_NO_ROOM_CREATE},   {"main", "", 8, MCS_CODE_NO_ROOM_CREATE},
        {nullptr, "I", 8, MCS_CODE_NO_ROOM_CREATE},    {"main", "I", 8, MCS_CODE_NO_ROOM_CREATE},
        {"nofold", "I", 4, MCS_CODE_FOLDER_NOT_FOUND}, {"main", "", 4, MCS_CODE_NO_NAME},
        {nullptr, "I", 4, MCS_CODE_NO_NAME},           {"main", "FILL", 8, 0},
    };
    for (const Case& c : cases) {
        const Bytes before = area_image();
        EXPECT_EQ(mcs_item_write(c.folder, c.item, 0x85, c.size, nullptr), c.code)
            << (c.folder != nullptr ? c.folder : "(none)") << "/" << c.item << " " << c.size;
        // The write that succeeds does change the area, so only refusals are compared.
        if (c.code != 0) {
            EXPECT_EQ(area_image(), before) << c.item;
        }
    }
}

TEST_F(McsAreaErrors, MoveNeedsRoomForACopy) {
    // Takes 30020 bytes with its entry, the room a second copy would need.
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 30000, nullptr), 0);
    // The size comes to 1404 bytes, chosen so that 29996 stay free: 24 too few for a copy of A
    // with its entry.
    ASSERT_EQ(mcs_item_write("main", "B", 0x85, 61440 - 30020 - 20 - 29996, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 29996u);
    const Bytes before = area_image();
    EXPECT_EQ(mcs_item_move("main", "A", "system", "A"), MCS_CODE_NO_ROOM_MOVE);
    // A rename inside one folder is bound by the same rule as a move and answers with the move's
    // code.
    EXPECT_EQ(mcs_item_rename("main", "A", "C"), MCS_CODE_NO_ROOM_MOVE);
    EXPECT_EQ(area_image(), before);
}

// Breaks one rule of the area at a time and expects the check to name the rule and the folder
// where it was broken.
TEST_F(McsAreaCheck, CheckFindsEachKindOfDamage) {
    struct Case {
        const char* what;
        void (*damage)();
        int code;
        int folder;
    };
    // The last column is what the check reports through its pointer: 2 for damage to the items in
    // main, 1 for the folder before it, and 0 where no single folder is at fault, as with the free
    // room and the pages.
    const Case cases[] = {
        {"zero size",
         [] {
             // The entry's position is looked up while the directory is still whole; the entry is
             // then rewritten directly, since the item calls refuse such sizes.
             uint32_t pos = 0;
             EXPECT_EQ(mcs_item_find("main", "A", nullptr, &pos, nullptr, nullptr), 0);
             McsDirEntry e = mcs_dir_entry_read(pos);
             e.size = 0;
             mcs_dir_entry_write(pos, e);
         },
         MCS_CHECK_ZERO_SIZE, 2},
        {"odd size",
         [] {
             uint32_t pos = 0;
             EXPECT_EQ(mcs_item_find("main", "A", nullptr, &pos, nullptr, nullptr), 0);
             McsDirEntry e = mcs_dir_entry_read(pos);
             // Not zero but no multiple of 4, so that this case does not fall under the zero-size
             // rule.
             e.size = 6;
             mcs_dir_entry_write(pos, e);
         },
         MCS_CHECK_SIZE_ALIGN, 2},
        {"broken offset chain",
         [] {
             uint32_t pos = 0;
             EXPECT_EQ(mcs_item_find("main", "B", nullptr, &pos, nullptr, nullptr), 0);
             McsDirEntry e = mcs_dir_entry_read(pos);
             // The offset stays a multiple of 4 but no longer joins on to the data of A, which is
             // the rule under test.
             e.data_offset += 4;
             mcs_dir_entry_write(pos, e);
         },
         MCS_CHECK_OFFSET_CHAIN, 2},
        {"top of used too high", [] { mcs_area().header.top_of_used += 4; }, MCS_CHECK_EMPTY_FOLDER,
         1},
        {"misaligned folder", [] { folder(1)->dir_pos += 2; }, MCS_CHECK_START_ALIGN, 1},
        {"misaligned end", [] { mcs_area().header.top_of_used += 2; }, MCS_CHECK_END_ALIGN, 1},
        {"hole below the first folder",
         [] {
             // Shifts everything in use up by 4 bytes, and the folder positions and the top along
             // with it. The folders still agree with one another, so the gap below the first one
             // is all there is to find.
             McsHeader& h = mcs_area().header;
             mcs_move_bytes(2612, 2608, h.top_of_used - 2608);
             for (McsFolderEntry& f : mcs_area().folders) f.dir_pos += 4;
             h.top_of_used += 4;
         },
         MCS_CHECK_FREE_ROOM, 0},
        {"page size zero",
         [] {
             // A page's entry holds its position in the first 4 bytes and its size in the next 4.
             const uint32_t e = mcs_page_alloc();
             std::memset(mcs_at(e + 4), 0, 4);
         },
         MCS_CHECK_PAGE_SIZE_ZERO, 0},
        {"page size odd",
         [] {
             const uint32_t e = mcs_page_alloc();
             // 32022 leaves a remainder of 2 when divided by 4.
             const uint32_t size = 32022;
             std::memcpy(mcs_at(e + 4), &size, 4);
         },
         MCS_CHECK_PAGE_SIZE_ALIGN, 0},
        {"page misplaced",
         [] {
             const uint32_t e = mcs_page_alloc();
             uint32_t pos = 0;
             std::memcpy(&pos, mcs_at(e), 4);
             // A step of 4 keeps the position aligned, so only its place is wrong.
             pos -= 4;
             std::memcpy(mcs_at(e), &pos, 4);
         },
         MCS_CHECK_PAGE_PLACE, 0},
    };
    for (const Case& c : cases) {
        // The damage is not undone after a round, so each one starts from a newly initialised
        // area.
        ASSERT_EQ(mcs_init(), 0);
        ASSERT_EQ(mcs_item_write("main", "A", 0x85, 8, nullptr), 0);
        ASSERT_EQ(mcs_item_write("main", "B", 0x85, 8, nullptr), 0);
        // Shows that the area passes before the damage, so the code below is due to the damage
        // alone.
        ASSERT_EQ(check(), 0);
        c.damage();
        // -1 is no value in the table, so a check that left it unset would fail the comparison.
        int failed = -1;
        EXPECT_EQ(mcs_check(&failed), c.code) << c.what;
        EXPECT_EQ(failed, c.folder) << c.what;
    }
    // Folder indexes start at 1, and 148 is already past the last. That leaves 0 free to mean no
    // folder in the answers above.
    EXPECT_EQ(mcs_folder_check(0, nullptr, nullptr), MCS_CODE_FOLDER_INDEX);
    EXPECT_EQ(mcs_folder_check(148, nullptr, nullptr), MCS_CODE_FOLDER_INDEX);
}

TEST_F(McsAreaCheck, DamagedDirectoriesAreRefusedNotFollowed) {
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 8, nullptr), 0);
    // B is left out on purpose: one case below makes it, and it belongs between these two.
    ASSERT_EQ(mcs_item_write("main", "C", 0x85, 8, nullptr), 0);
    uint32_t pos = 0;
    ASSERT_EQ(mcs_item_find("main", "A", nullptr, &pos, nullptr, nullptr), 0);
    McsDirEntry e = mcs_dir_entry_read(pos);
    // Still a multiple of 4, so the entry is wrong by its range and not by its alignment.
    e.data_offset = 0x7FFFFFF0;  // points far outside the area
    mcs_dir_entry_write(pos, e);
    const Bytes before = area_image();
    struct Case {
        const char* what;
        int (*op)();
    };
    // Only the first case names the damaged item. The others work on B or on C, whose own entry is
    // intact, and must be refused all the same, because A stands in the same directory.
    const Case cases[] = {
        {"find", [] { return mcs_item_find("main", "A", nullptr, nullptr, nullptr, nullptr); }},
        {"grow", [] { return mcs_item_grow("main", "C", 4); }},
        {"create between", [] { return mcs_item_write("main", "B", 0x85, 4, nullptr); }},
        {"delete after", [] { return mcs_item_delete("main", "C"); }},
        {"cut after", [] { return mcs_item_cut_bytes("main", "C", 0, 4); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(), MCS_CODE_INTERNAL) << c.what;
        // The image taken after the damage must stay as it is: the refused calls neither repair
        // the entry nor move any data.
        EXPECT_EQ(area_image(), before) << c.what;
    }
    // At 20 bytes an entry this claims 1200000 bytes of directory in an area of 61440, so walking
    // it would run far outside.
    folder(2)->count = 60000;  // a directory longer than the area
    EXPECT_EQ(mcs_item_write("main", "B", 0x85, 4, nullptr), MCS_CODE_INTERNAL);
    // A's bad offset is still there as well, so the test asks only for some error and not for a
    // particular code.
    EXPECT_NE(mcs_check(nullptr), 0);
}

}  // namespace
