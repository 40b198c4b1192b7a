// The storage-memory area: the layout of a fresh area and its name keys, items created,
// rewritten, edited, deleted, copied, moved and renamed, data references that follow the items,
// pages taken from the top, and the user folders.

#include "storage/tests/mcs_area_fixture.h"

namespace {

// Checks the area's operations one at a time with hand-computed positions, sizes and codes. Each
// test starts from the freshly formatted area of the fixture, builds a few items or folders, and
// then looks at the result through lookups by name, raw bytes of the area or the header fields.
// Folders lie in memory by falling index, system lowest and @APLWORK highest, so a change in one
// folder shifts those with smaller indexes; many expected positions rest on this. Refusals are
// often compared against a snapshot of the whole area, and the consistency check usually closes a
// test.
TEST_F(McsAreaLayout, FreshAreaHoldsTheFixedFoldersAndNothingElse) {
    struct Named {
        int index;
        const char* name;
    };
    // The @LOCAL folders run from index 103 to 142, so @LOCALn has index 102 + n; the first, the
    // tenth and the last stand for the range.
    const Named named[] = {{1, "@APLWORK"},   {2, "main"},    {103, "@LOCAL1"}, {112, "@LOCAL10"},
                           {142, "@LOCAL40"}, {143, "@REV1"}, {144, "@REV2"},   {145, "@REV3"},
                           {146, "library"},  {147, "system"}};
    for (const Named& n : named) {
        int index = 0;
        ASSERT_EQ(mcs_folder_find(n.name, nullptr, &index), 0) << n.name;
        EXPECT_EQ(index, n.index) << n.name;
    }
    int named_count = 0;
    for (int i = 1; i <= MCS_FOLDER_COUNT; ++i) {
        const McsFolderEntry* f = folder(i);
        // A slot is free when the first byte of its key is zero.
        const bool free_slot = f->key.bytes[0] == 0;
        // Slots 3 to 102 are the 100 places for user folders.
        EXPECT_EQ(free_slot, i >= 3 && i <= 102) << i;
        named_count += free_slot ? 0 : 1;
        // Empty folders take no room, so all of them, free slots included, start right behind the
        // folder table.
        EXPECT_EQ(f->dir_pos, 2608u);
        EXPECT_EQ(f->count, 0);
    }
    // 147 slots less the 100 free ones: @APLWORK, main, 40 @LOCAL, three @REV, library and system.
    EXPECT_EQ(named_count, 47);
    EXPECT_EQ(mcs_free_room(), 61440u);
    EXPECT_EQ(mcs_check(nullptr), 0);

    // Header image: top of used, current folder (main's entry at 2,608 - 32), no pages, the
    // reserved fields and change words zero.
    const Bytes image = area_image();
    Bytes header(256, 0);
    // Folder entries are 16 bytes and run downwards from 2,608, so index i sits at 2,608 - 16 * i.
    // Index 147 lands at 256, directly after this header.
    const uint32_t words[] = {2608, 2576, 64048, 64048};
    std::memcpy(header.data(), words, sizeof words);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 256), header);
    // main's folder entry as stored.
    Bytes main_entry = {'m', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t dir = 2608;
    // The directory position follows the eight key bytes; the last four bytes of the entry stay
    // zero in an empty folder.
    std::memcpy(main_entry.data() + 8, &dir, 4);
    EXPECT_EQ(Bytes(image.begin() + 2576, image.begin() + 2592), main_entry);
    // Everything above the folder table is zero.
    for (uint32_t i = 2608; i < MCS_AREA_SIZE; ++i) ASSERT_EQ(image[i], 0) << i;
}

TEST_F(McsAreaLayout, NameKeysKeepEightBytesWithoutSplittingACharacter) {
    struct Case {
        const char* name;
        int code;
        Bytes key;
    };
    // In "ABCDEFG\xE5\x41" the byte E5 would be the eighth and its partner 41 the ninth, so the
    // character is dropped whole and the key ends in zero. In "AB\xE5\x41" both bytes fit and are
    // kept.
    const Case cases[] = {
        {"main", 0, {'m', 'a', 'i', 'n', 0, 0, 0, 0}},
        {"ABCDEFGH", 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
        {"ABCDEFGHIJ", 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
        {"ABCDEFG\xE5\x41", 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0}},
        {"AB\xE5\x41", 0, {'A', 'B', 0xE5, 0x41, 0, 0, 0, 0}},
        {"ABCDEFG\x7F\x50", 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0}},
        {"A\x7E\x90\xF9\x05Z", 0, {'A', 0x7E, 0x90, 0xF9, 0x05, 'Z', 0, 0}},
        {"", MCS_CODE_NO_NAME, Bytes(8, 0)},
        {nullptr, MCS_CODE_NO_NAME, Bytes(8, 0)},
    };
    for (const Case& c : cases) {
        McsKey key;
        // Filled with a non-zero byte so that the zero padding has to come from mcs_name_key
        // itself, also when it refuses the name.
        std::memset(&key, 0x55, sizeof key);
        EXPECT_EQ(mcs_name_key(c.name, &key), c.code);
        EXPECT_EQ(Bytes(key.bytes, key.bytes + 8), c.key) << (c.name ? c.name : "null");
    }
}

TEST_F(McsAreaLayout, FirstItemSitsAtTheFolderStartAndMovesLaterFolders) {
    EXPECT_EQ(mcs_item_write("main", "X", 0x8A, 6, nullptr), MCS_CODE_SIZE_ALIGN);
    // Zero is a multiple of four but is refused with the same code: an item has at least one word
    // of data.
    EXPECT_EQ(mcs_item_write("main", "X", 0x8A, 0, nullptr), MCS_CODE_SIZE_ALIGN);
    const Bytes data = pattern(8, 1);
    ASSERT_EQ(mcs_item_write("main", "X", 0x8A, 8, data.data()), 0);

    // Entry at main's start, data 20 bytes later; only @APLWORK lies after main.
    const Bytes image = area_image();
    // Eight key bytes, then the distance from the entry to its data (20), the data size (8) and
    // the type in byte 16.
    Bytes entry = {'X', 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 8, 0, 0, 0, 0x8A, 0, 0, 2};
    EXPECT_EQ(Bytes(image.begin() + 2608, image.begin() + 2628), entry);
    EXPECT_EQ(Bytes(image.begin() + 2628, image.begin() + 2636), data);
    // 2,608 + 20 for the entry + 8 for the data = 2,636.
    EXPECT_EQ(folder(1)->dir_pos, 2636u);
    // main itself keeps its start, because its first entry is placed there, and the folders below
    // it are not touched.
    for (int i = 2; i <= MCS_FOLDER_COUNT; ++i) EXPECT_EQ(folder(i)->dir_pos, 2608u) << i;
    EXPECT_EQ(mcs_area().header.top_of_used, 2636u);
    // These words were zero in the fresh area; a successful write leaves all their bits set.
    for (uint32_t w : mcs_area().header.change_words) EXPECT_EQ(w, 0xFFFFFFFFu);
    EXPECT_EQ(mcs_free_room(), 61440u - 28);
    EXPECT_EQ(check(), 0);

    // An item in the lowest folder moves main and @APLWORK with it.
    ASSERT_EQ(mcs_item_write("system", "P", 0xC7, 12, nullptr), 0);
    // P takes 20 + 12 = 32 bytes, so main goes from 2,608 to 2,640 and @APLWORK from 2,636 to
    // 2,668.
    EXPECT_EQ(folder(2)->dir_pos, 2640u);
    EXPECT_EQ(folder(1)->dir_pos, 2668u);
    EXPECT_EQ(item_bytes("main", "X"), data);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, DirectoryIsSortedByKeyBytes) {
    const char* const inserted[] = {"a", "ABCDEFGHIJ", "B", "Z9", "A", "\xE5\x41", "b"};
    uint8_t seed = 0;
    for (const char* name : inserted) {
        // The seed counts the insertions, so each item's bytes tell which write made it: the long
        // name has seed 1 and "b" has seed 6.
        ASSERT_EQ(mcs_item_write("main", name, 0x85, 4, pattern(4, seed++).data()), 0) << name;
        ASSERT_EQ(check(), 0);
    }
    // Bytes compare as unsigned values: capitals before small letters, and E5 after all of ASCII.
    // The ten-letter name is stored as its first eight bytes.
    const std::vector<std::string> sorted = {"A", "ABCDEFGH", "B", "Z9", "a", "b", "\xE5\x41"};
    EXPECT_EQ(dir_names(2), sorted);
    // The long name is found under any name that shares its first eight bytes.
    EXPECT_EQ(item_bytes("main", "ABCDEFGHXY"), pattern(4, 1));
    EXPECT_EQ(item_bytes("main", "ABCDEFGH"), pattern(4, 1));
    EXPECT_EQ(item_bytes("main", "b"), pattern(4, 6));
    // A shorter name is a different key; seven matching bytes are not enough.
    EXPECT_EQ(mcs_item_find("main", "ABCDEFG", nullptr, nullptr, nullptr, nullptr),
              MCS_CODE_ITEM_NOT_FOUND);
    // Starts at an impossible value to show that a failed search still reports a place, the one
    // where the key would have to be inserted.
    uint32_t index = 99;
    McsKey key{};
    EXPECT_EQ(mcs_name_key("C", &key), 0);
    EXPECT_EQ(mcs_dir_search(folder(2), key, &index), MCS_CODE_ITEM_NOT_FOUND);
    EXPECT_EQ(index, 3u);  // between "B" and "Z9"
}

TEST_F(McsAreaItems, CreateNeedsRoomForDataAndEntry) {
    // Fill down to a known free room with one big item.
    ASSERT_EQ(mcs_item_write("main", "BIG", 0x85, 61440 - 20 - 1000, nullptr), 0);
    // 61,440 - 20 for BIG's entry - 60,420 of data leaves 1,000.
    ASSERT_EQ(mcs_free_room(), 1000u);
    const Bytes before = area_image();
    // 984 + 20 = 1,004 is four bytes too many, and the refusal must leave every byte of the area
    // as it was.
    EXPECT_EQ(mcs_item_write("main", "X", 0x85, 984, nullptr), MCS_CODE_NO_ROOM_CREATE);
    EXPECT_EQ(area_image(), before);
    // 980 + 20 uses up the 1,000 bytes exactly, so a full area is a valid state.
    EXPECT_EQ(mcs_item_write("main", "X", 0x85, 980, pattern(980, 3).data()), 0);
    EXPECT_EQ(mcs_free_room(), 0u);
    EXPECT_EQ(item_bytes("main", "X"), pattern(980, 3));
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, RewriteKeepsTheStartAndCopiesTheNewBytes) {
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 16, pattern(16, 10).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "B", 0x85, 8, pattern(8, 50).data()), 0);
    const uint32_t a = data_pos("main", "A");
    const uint32_t b = data_pos("main", "B");
    struct Case {
        uint32_t size;
        uint8_t type;
    };
    // Shrinks from 16 to 8, grows to 24, then keeps the size and changes only the type.
    for (const Case c : {Case{8, 0x8C}, Case{24, 0x8A}, Case{24, 0x85}}) {
        const Bytes fresh = pattern(c.size, static_cast<uint8_t>(c.size));
        ASSERT_EQ(mcs_item_write("main", "A", c.type, c.size, fresh.data()), 0);
        EXPECT_EQ(data_pos("main", "A"), a);
        // b was taken while A had 16 bytes, so B lies 8 lower after the first pass and 8 higher
        // after the other two.
        EXPECT_EQ(data_pos("main", "B"), b - 16 + c.size);
        EXPECT_EQ(item_bytes("main", "A"), fresh);
        EXPECT_EQ(item_bytes("main", "B"), pattern(8, 50));
        uint8_t type = 0;
        EXPECT_EQ(mcs_item_find("main", "A", nullptr, nullptr, &type, nullptr), 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(check(), 0);
    }
    // Growing without a source: the old bytes move to the end, the new start is zero.
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 32, nullptr), 0);
    Bytes grown(8, 0);
    // The last pass left 24 bytes made with seed 24, so growing to 32 puts 8 zero bytes before
    // them.
    const Bytes old = pattern(24, 24);
    grown.insert(grown.end(), old.begin(), old.end());
    EXPECT_EQ(item_bytes("main", "A"), grown);
}

TEST_F(McsAreaItems, ByteOperationsEditInPlace) {
    ASSERT_EQ(mcs_item_write("main", "L", 0x8A, 12, pattern(12, 0).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "M", 0x8A, 8, pattern(8, 90).data()), 0);
    const Bytes ins = {0xA1, 0xA2, 0xA3, 0xA4};

    // Appending at offset == size.
    ASSERT_EQ(mcs_item_insert_bytes("main", "L", 12, 4, ins.data()), 0);
    // This vector gets the same edits as L, so each step is checked on top of all the earlier
    // ones.
    Bytes expect = pattern(12, 0);
    expect.insert(expect.end(), ins.begin(), ins.end());
    EXPECT_EQ(item_bytes("main", "L"), expect);
    // L now has 16 bytes. Offset 16 would append; 20 would leave a hole and is refused.
    EXPECT_EQ(mcs_item_insert_bytes("main", "L", 20, 4, ins.data()), MCS_CODE_INSERT_OFFSET);

    // In the middle.
    ASSERT_EQ(mcs_item_insert_bytes("main", "L", 4, 4, ins.data()), 0);
    expect.insert(expect.begin() + 4, ins.begin(), ins.end());
    EXPECT_EQ(item_bytes("main", "L"), expect);

    // Grow: zero bytes at the start.
    ASSERT_EQ(mcs_item_grow("main", "L", 8), 0);
    expect.insert(expect.begin(), 8, 0);
    EXPECT_EQ(item_bytes("main", "L"), expect);

    // Overwrite in place.
    ASSERT_EQ(mcs_item_overwrite_bytes("main", "L", 2, 3, ins.data()), 0);
    std::copy(ins.begin(), ins.begin() + 3, expect.begin() + 2);
    EXPECT_EQ(item_bytes("main", "L"), expect);

    // Cut from the middle.
    ASSERT_EQ(mcs_item_cut_bytes("main", "L", 6, 8), 0);
    expect.erase(expect.begin() + 6, expect.begin() + 14);
    EXPECT_EQ(item_bytes("main", "L"), expect);

    // M lies behind L and was shifted by the edits that changed L's size; its bytes must have come
    // along unchanged.
    EXPECT_EQ(item_bytes("main", "M"), pattern(8, 90));
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, CuttingEveryByteDeletesOnlyFromOffsetZero) {
    ASSERT_EQ(mcs_item_write("main", "C", 0x85, 16, pattern(16, 0).data()), 0);
    struct Case {
        uint32_t offset;
        uint32_t n;
        int code;
    };
    // C has 16 bytes. Cutting 16 from offset 4 would reach 20, so the full count does not mean
    // deletion here. Offset 20 is outside the item, while 16 is allowed as an offset but leaves
    // nothing to cut. A count of 6 is not a multiple of four.
    const Case refused[] = {{4, 16, MCS_CODE_CUT_RANGE},
                            {20, 16, MCS_CODE_CUT_OFFSET},
                            {16, 4, MCS_CODE_CUT_RANGE},
                            {0, 6, MCS_CODE_CUT_ALIGN}};
    const Bytes before = area_image();
    for (const Case& c : refused) {
        EXPECT_EQ(mcs_item_cut_bytes("main", "C", c.offset, c.n), c.code) << c.offset;
        EXPECT_EQ(area_image(), before);
    }
    ASSERT_EQ(mcs_item_cut_bytes("main", "C", 0, 16), 0);
    EXPECT_EQ(mcs_item_find("main", "C", nullptr, nullptr, nullptr, nullptr),
              MCS_CODE_ITEM_NOT_FOUND);
    // The directory entry is gone too: all 36 bytes, 16 of data and 20 of entry, are free again.
    EXPECT_EQ(mcs_free_room(), 61440u);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, DeleteClosesTheGap) {
    const char* const names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        // The sizes are 8, 12 and 16 and the seeds 0, 40 and 80, so data mixed up between items
        // would show.
        ASSERT_EQ(mcs_item_write("main", names[i], 0x85, 8 + 4 * i,
                                 pattern(8 + 4 * i, static_cast<uint8_t>(i * 40)).data()),
                  0);
    }
    // Lies above main, so it has to move down when B is removed.
    ASSERT_EQ(mcs_item_write("@APLWORK", "W", 0xD3, 4, pattern(4, 200).data()), 0);
    ASSERT_EQ(mcs_item_delete("main", "B"), 0);
    EXPECT_EQ(dir_names(2), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(item_bytes("main", "A"), pattern(8, 0));
    EXPECT_EQ(item_bytes("main", "C"), pattern(16, 80));
    EXPECT_EQ(item_bytes("@APLWORK", "W"), pattern(4, 200));
    // What remains, each with its 20-byte entry: A 28, C 36 and W 24.
    EXPECT_EQ(mcs_free_room(), 61440u - (28 + 36 + 24));
    EXPECT_EQ(mcs_item_delete("main", "B"), MCS_CODE_ITEM_NOT_FOUND);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, CopyAndMove) {
    // The source lies in @APLWORK, above main: creating the copy in main moves it.
    ASSERT_EQ(mcs_item_write("@APLWORK", "S", 0xD3, 20, pattern(20, 5).data()), 0);
    // T takes 40 bytes in main, so S's data moves from 2,628 to 2,668 during the call. A source
    // address taken before the shift would read the wrong bytes.
    ASSERT_EQ(mcs_item_copy("@APLWORK", "S", "main", "T"), 0);
    EXPECT_EQ(item_bytes("main", "T"), pattern(20, 5));
    EXPECT_EQ(item_bytes("@APLWORK", "S"), pattern(20, 5));
    uint8_t type = 0;
    EXPECT_EQ(mcs_item_find("main", "T", nullptr, nullptr, &type, nullptr), 0);
    EXPECT_EQ(type, 0xD3);

    // An existing destination is resized and overwritten.
    ASSERT_EQ(mcs_item_write("main", "U", 0x85, 40, pattern(40, 9).data()), 0);
    // U shrinks from 40 to 20 bytes, so nothing of its old content may remain at the end.
    ASSERT_EQ(mcs_item_copy("@APLWORK", "S", "main", "U"), 0);
    EXPECT_EQ(item_bytes("main", "U"), pattern(20, 5));

    // Here the destination lies below the source, so creating V shifts U before U is removed.
    ASSERT_EQ(mcs_item_move("main", "U", "system", "V"), 0);
    EXPECT_EQ(item_bytes("system", "V"), pattern(20, 5));
    EXPECT_EQ(mcs_item_find("main", "U", nullptr, nullptr, nullptr, nullptr),
              MCS_CODE_ITEM_NOT_FOUND);
    // A move onto itself keeps the item.
    ASSERT_EQ(mcs_item_move("system", "V", "system", "V"), 0);
    EXPECT_EQ(item_bytes("system", "V"), pattern(20, 5));
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, RenameTakesTheSortedPlace) {
    for (const char* name : {"B", "D", "F"}) {
        ASSERT_EQ(mcs_item_write("main", name, 0x85, 8, pattern(8, name[0]).data()), 0);
    }
    const Bytes before = area_image();
    // The target name is taken; the rename must not replace the item that holds it.
    EXPECT_EQ(mcs_item_rename("main", "B", "F"), MCS_CODE_ITEM_EXISTS);
    EXPECT_EQ(mcs_item_rename("main", "Q", "R"), MCS_CODE_ITEM_NOT_FOUND);
    EXPECT_EQ(mcs_item_rename("nofold", "B", "R"), MCS_CODE_FOLDER_NOT_FOUND);
    EXPECT_EQ(area_image(), before);

    // E sorts between D and F, so the item leaves the first place and goes to the middle rather
    // than keeping its position under a new name.
    ASSERT_EQ(mcs_item_rename("main", "B", "E"), 0);
    EXPECT_EQ(dir_names(2), (std::vector<std::string>{"D", "E", "F"}));
    EXPECT_EQ(item_bytes("main", "E"), pattern(8, 'B'));
    EXPECT_EQ(folder(1)->count, 0) << "nothing is left behind in @APLWORK";
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaRefs, ReferencesFollowItemDataWhenEarlierItemsChange) {
    ASSERT_EQ(mcs_item_write("system", "P", 0xC7, 8, pattern(8, 0).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "A", 0x8A, 12, pattern(12, 20).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "Z", 0x8A, 24, pattern(24, 40).data()), 0);
    // The references are made once, before any change, and are not renewed below; only the area
    // can keep them right.
    const McsHandle ref_a = mcs_main_ref_make(data_pos("main", "A"), 12);
    const McsHandle ref_z = mcs_main_ref_make(data_pos("main", "Z"), 24);
    const McsHandle ref_p = mcs_main_ref_make(data_pos("system", "P"), 8);

    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture anything; each must return 0 for
        // success.
        int (*op)();
    };
    // The order counts: P has to grow to 408 bytes before 200 can be cut at offset 16, and "0"
    // must exist before it is deleted. Taking a page returns a position, with 0 for failure, so
    // its result is turned round.
    const Step steps[] = {
        {"grow an item below", [] { return mcs_item_grow("system", "P", 400); }},
        {"new item sorting first", [] { return mcs_item_write("main", "0", 0x85, 64, nullptr); }},
        {"new item between", [] { return mcs_item_write("main", "M", 0x85, 4, nullptr); }},
        {"new folder item below", [] { return mcs_item_write("@REV1", "R", 0x85, 36, nullptr); }},
        {"cut an item below", [] { return mcs_item_cut_bytes("system", "P", 16, 200); }},
        {"delete an item below", [] { return mcs_item_delete("main", "0"); }},
        {"page taken", [] { return mcs_page_alloc() != 0 ? 0 : 1; }},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(s.op(), 0) << s.what;
        // Comparing with a fresh lookup proves that the reference moved with the data, wherever
        // the step put it.
        ASSERT_EQ(mcs_handle_data(ref_a), mcs_at(data_pos("main", "A"))) << s.what;
        ASSERT_EQ(mcs_handle_data(ref_z), mcs_at(data_pos("main", "Z"))) << s.what;
        EXPECT_EQ(Bytes(mcs_handle_data(ref_z), mcs_handle_data(ref_z) + 24), pattern(24, 40));
        EXPECT_EQ(mcs_handle_size(ref_a), 12u);
        EXPECT_EQ(check(), 0) << s.what;
    }
    // A reference whose bytes are all gone names nothing but keeps its slot until released.
    ASSERT_EQ(mcs_item_delete("main", "A"), 0);
    EXPECT_EQ(mcs_handle_data(ref_a), nullptr);
    EXPECT_EQ(mcs_pointer_where(ref_a), MCS_WHERE_ELSEWHERE);
    EXPECT_EQ(mcs_handle_data(ref_z), mcs_at(data_pos("main", "Z")));
    // ref_a names nothing any more but is not released, so the new reference must get a different
    // slot. Its range lies in the header: a reference can name bytes that belong to no item.
    const McsHandle other = mcs_main_ref_make(0, 4);
    EXPECT_NE(other, ref_a);
    // Releasing the dead reference must not disturb the one made after it.
    mcs_main_ref_release(ref_a);
    EXPECT_EQ(mcs_pointer_where(other), MCS_WHERE_MAIN);
    // Clearing main memory leaves no reference naming anything.
    EXPECT_EQ(mcs_init(), 0);
    EXPECT_EQ(mcs_handle_data(ref_z), nullptr);
    EXPECT_EQ(mcs_handle_data(ref_p), nullptr);
}

TEST_F(McsAreaRefs, WritingFromInsideTheAreaUsesTheBytesAsTheyWere) {
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 16, pattern(16, 1).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "B", 0x85, 16, pattern(16, 2).data()), 0);
    // The source is B's data, which the new item "0" pushes up while it is being written.
    ASSERT_EQ(mcs_item_write("main", "0", 0x85, 16, mcs_at(data_pos("main", "B"))), 0);
    EXPECT_EQ(item_bytes("main", "0"), pattern(16, 2));
    // The source is the second half of B, which itself moves up when A grows by 8 to take the
    // bytes.
    ASSERT_EQ(mcs_item_insert_bytes("main", "A", 0, 8, mcs_at(data_pos("main", "B") + 8)), 0);
    const Bytes b = pattern(16, 2);
    // A should now hold B's bytes 8 to 15, followed by its own 16 old bytes.
    Bytes expect(b.begin() + 8, b.end());
    const Bytes a = pattern(16, 1);
    expect.insert(expect.end(), a.begin(), a.end());
    EXPECT_EQ(item_bytes("main", "A"), expect);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaPages, APageComesFromTheTopWhenThereIsRoom) {
    // A page needs 32,024 bytes plus 8 for its table entry, 32,032 in all. This leaves 32,028,
    // four too few.
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 61440 - 20 - 32028, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 32028u);
    // 0 means no page; it cannot be a real entry position, because the header starts there.
    EXPECT_EQ(mcs_page_alloc(), 0u);
    // Making A four bytes smaller frees just enough for one page.
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 61440 - 20 - 32032, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 32032u);

    std::memset(mcs_at(32016), 0x77, 64);  // the page comes back zero-filled
    const uint32_t entry = mcs_page_alloc();
    // The table grows down from 64,048, so its first 8-byte entry is at 64,040. The page lies
    // directly below the entry and starts at 32,016, which is also where the used part ends.
    EXPECT_EQ(entry, 64040u);
    McsPageEntry e{};
    std::memcpy(&e, mcs_at(entry), sizeof e);
    EXPECT_EQ(e.pos, 64040u - 32024);
    EXPECT_EQ(e.size, 32024u);
    EXPECT_EQ(mcs_area().header.page_table_start, 64040u);
    EXPECT_EQ(mcs_area().header.page_zone_bottom, 32016u);
    EXPECT_EQ(mcs_free_room(), 0u);
    EXPECT_EQ(*mcs_at(32016), 0);
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(mcs_page_alloc(), 0u);

    // Gives back the page and its table entry together: 32,024 + 8.
    mcs_page_release_all();
    EXPECT_EQ(mcs_free_room(), 32032u);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsFolders, CreateTakesTheFirstFreeUserSlotUntilTheTableIsFull) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("ALPHA", &index), 0);
    EXPECT_EQ(index, 3);
    ASSERT_EQ(mcs_item_write("ALPHA", "I", 0x85, 8, pattern(8, 3).data()), 0);
    ASSERT_EQ(mcs_folder_create("BETA", &index), 0);
    EXPECT_EQ(index, 4);
    // ALPHA has an item and BETA is empty. An empty folder has no extent, so BETA starts exactly
    // where ALPHA, the next folder up, starts.
    EXPECT_EQ(folder(4)->dir_pos, folder(3)->dir_pos) << "free slots moved with the shift";
    EXPECT_EQ(mcs_folder_create("ALPHA", &index), MCS_CODE_FOLDER_EXISTS);
    EXPECT_EQ(mcs_folder_create("", &index), MCS_CODE_NO_NAME);
    // The key becomes "ALPHAxyz", which is not "ALPHA", so the folder is accepted and takes slot
    // 5.
    EXPECT_EQ(mcs_folder_create("ALPHAxyzQ", &index), 0) << "differs within eight bytes";
    // Slots 3 to 5 are taken, so 97 more folders fill the user range up to 102.
    for (int i = 6; i <= 102; ++i) {
        ASSERT_EQ(mcs_folder_create(("U" + std::to_string(i)).c_str(), &index), 0);
        ASSERT_EQ(index, i);
    }
    EXPECT_EQ(mcs_folder_create("ONEMORE", &index), MCS_CODE_FOLDER_TABLE_FULL);
    // U50 lies below ALPHA, so this write shifts ALPHA's item, which must still read the same.
    ASSERT_EQ(mcs_item_write("U50", "J", 0x85, 4, nullptr), 0);
    EXPECT_EQ(item_bytes("ALPHA", "I"), pattern(8, 3));
    EXPECT_EQ(check(), 0);
}

TEST_F(McsFolders, DeleteFreesOnlyEmptyUserFolders) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("FULL", &index), 0);
    ASSERT_EQ(mcs_folder_create("PROT", &index), 0);
    ASSERT_EQ(mcs_folder_create("CURR", &index), 0);
    ASSERT_EQ(mcs_folder_create("EMPTY", &index), 0);
    ASSERT_EQ(mcs_item_write("FULL", "I", 0x85, 8, nullptr), 0);
    McsFolderEntry* f = nullptr;
    ASSERT_EQ(mcs_folder_find("PROT", &f, nullptr), 0);
    // The pointer leads to the entry in the folder table, so this sets the flag in the area
    // itself.
    f->flags = MCS_FOLDER_PROTECTED;
    int curr = 0;
    ASSERT_EQ(mcs_folder_find("CURR", nullptr, &curr), 0);
    // The header stores the position of the folder's entry, not its index, so the index has to be
    // converted.
    mcs_area().header.current_folder = mcs_folder_entry_pos(curr);

    struct Case {
        const char* name;
        int code;
    };
    // Each folder before EMPTY has one reason to be refused, so each code is tested alone. EMPTY
    // comes last as the only deletion that succeeds.
    const Case cases[] = {{"FULL", MCS_CODE_FOLDER_NOT_EMPTY},
                          {"main", MCS_CODE_NOT_USER_FOLDER},
                          {"@LOCAL3", MCS_CODE_NOT_USER_FOLDER},
                          {"PROT", MCS_CODE_FOLDER_PROTECTED},
                          {"CURR", MCS_CODE_FOLDER_CURRENT},
                          {"NONE", MCS_CODE_FOLDER_NOT_FOUND},
                          {"", MCS_CODE_NO_NAME},
                          {"EMPTY", 0}};
    for (const Case& c : cases) EXPECT_EQ(mcs_folder_delete(c.name), c.code) << c.name;
    EXPECT_EQ(mcs_folder_find("EMPTY", nullptr, nullptr), MCS_CODE_FOLDER_NOT_FOUND);
    // The four folders took slots 3 to 6. EMPTY's slot 6 is now the lowest free one, ahead of the
    // untouched slots above it.
    ASSERT_EQ(mcs_folder_create("AGAIN", &index), 0);
    EXPECT_EQ(index, 6) << "the freed slot is taken again";
    // Deleting and creating other folders must leave the current folder as it was.
    EXPECT_EQ(mcs_folder_index_at(mcs_area().header.current_folder), curr);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsFolders, RenameChangesOnlyAUserFolderName) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("OLD", &index), 0);
    // The index is optional; null is accepted when the caller does not need it.
    ASSERT_EQ(mcs_folder_create("TAKEN", nullptr), 0);
    ASSERT_EQ(mcs_item_write("OLD", "I", 0x85, 8, pattern(8, 4).data()), 0);
    struct Case {
        const char* from;
        const char* to;
        int code;
    };
    const Case refused[] = {{"main", "X", MCS_CODE_NOT_USER_FOLDER},
                            {"OLD", "TAKEN", MCS_CODE_FOLDER_EXISTS},
                            {"OLD", "", MCS_CODE_NO_NAME},
                            {"", "X", MCS_CODE_NO_NAME},
                            {"NONE", "X", MCS_CODE_FOLDER_NOT_FOUND}};
    for (const Case& c : refused) EXPECT_EQ(mcs_folder_rename(c.from, c.to), c.code) << c.from;

    // An item with flag 0x02 blocks the renaming of its whole folder. The helper writes the type
    // as well, so the old 0x85 is passed again to keep it.
    set_item_flags("OLD", "I", 0x02, 0x85);
    EXPECT_EQ(mcs_folder_rename("OLD", "NEW"), MCS_CODE_FOLDER_ITEM_IN_USE);
    set_item_flags("OLD", "I", 0, 0x85);
    ASSERT_EQ(mcs_folder_rename("OLD", "NEW"), 0);
    int new_index = 0;
    ASSERT_EQ(mcs_folder_find("NEW", nullptr, &new_index), 0);
    // Renaming changes the key in the same slot, so the folder keeps its index and its items stay
    // with it.
    EXPECT_EQ(new_index, index);
    EXPECT_EQ(item_bytes("NEW", "I"), pattern(8, 4));
    EXPECT_EQ(check(), 0);
}

}  // namespace
