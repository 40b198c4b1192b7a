#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/block_slots.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes pattern(uint32_t size, uint8_t seed) {
    Bytes b(size);
    for (uint32_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

std::string key_text(const McsKey& k) {
    return std::string(reinterpret_cast<const char*>(k.bytes),
                       strnlen(reinterpret_cast<const char*>(k.bytes), MCS_KEY_SIZE));
}

McsFolderEntry* folder(int index) {
    McsFolderEntry* f = nullptr;
    EXPECT_EQ(mcs_folder_by_index(index, &f), 0);
    return f;
}

// Names of a folder's directory in stored order.
std::vector<std::string> dir_names(int index) {
    std::vector<std::string> names;
    const McsFolderEntry* f = folder(index);
    for (uint32_t i = 0; i < f->count; ++i) {
        names.push_back(key_text(mcs_dir_entry_read(mcs_dir_entry_pos(f, i)).key));
    }
    return names;
}

Bytes item_bytes(const char* fold, const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(fold, name, &size, nullptr, nullptr, &data) != 0) return {};
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

uint32_t data_pos(const char* fold, const char* name) {
    uint32_t data = 0;
    EXPECT_EQ(mcs_item_find(fold, name, nullptr, nullptr, nullptr, &data), 0) << name;
    return data;
}

Bytes area_image() {
    const uint8_t* a = mcs_at(0);
    return Bytes(a, a + MCS_AREA_SIZE);
}

void set_item_flags(const char* fold, const char* name, uint8_t flags, uint8_t type) {
    uint32_t pos = 0;
    ASSERT_EQ(mcs_item_find(fold, name, nullptr, &pos, nullptr, nullptr), 0);
    McsDirEntry e = mcs_dir_entry_read(pos);
    e.flags = flags;
    e.type = type;
    mcs_dir_entry_write(pos, e);
}

int check() {
    int failed = -1;
    return mcs_check(&failed);
}

class McsAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_block_slots_reset();
        ASSERT_EQ(mcs_init(), 0);
    }
    void TearDown() override { mcs_block_slots_reset(); }
};

using McsAreaLayout = McsAreaTest;
using McsAreaItems = McsAreaTest;
using McsAreaErrors = McsAreaTest;
using McsAreaPages = McsAreaTest;
using McsAreaCheck = McsAreaTest;
using McsAreaRefs = McsAreaTest;
using McsAreaProperty = McsAreaTest;
using McsFolders = McsAreaTest;

// --- Layout ---------------------------------------------------------------------------------

TEST_F(McsAreaLayout, FreshAreaHoldsTheFixedFoldersAndNothingElse) {
    struct Named {
        int index;
        const char* name;
    };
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
        const bool free_slot = f->key.bytes[0] == 0;
        EXPECT_EQ(free_slot, i >= 3 && i <= 102) << i;
        named_count += free_slot ? 0 : 1;
        EXPECT_EQ(f->dir_pos, 2608u);
        EXPECT_EQ(f->count, 0);
    }
    EXPECT_EQ(named_count, 47);
    EXPECT_EQ(mcs_free_room(), 61440u);
    EXPECT_EQ(mcs_check(nullptr), 0);

    // Header image: top of used, current folder (main's entry at 2,608 - 32), no pages, the
    // reserved fields and change words zero.
    const Bytes image = area_image();
    Bytes header(256, 0);
    const uint32_t words[] = {2608, 2576, 64048, 64048};
    std::memcpy(header.data(), words, sizeof words);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 256), header);
    // main's folder entry as stored.
    Bytes main_entry = {'m', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t dir = 2608;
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
        std::memset(&key, 0x55, sizeof key);
        EXPECT_EQ(mcs_name_key(c.name, &key), c.code);
        EXPECT_EQ(Bytes(key.bytes, key.bytes + 8), c.key) << (c.name ? c.name : "null");
    }
}

TEST_F(McsAreaLayout, FirstItemSitsAtTheFolderStartAndMovesLaterFolders) {
    EXPECT_EQ(mcs_item_write("main", "X", 0x8A, 6, nullptr), MCS_CODE_SIZE_ALIGN);
    EXPECT_EQ(mcs_item_write("main", "X", 0x8A, 0, nullptr), MCS_CODE_SIZE_ALIGN);
    const Bytes data = pattern(8, 1);
    ASSERT_EQ(mcs_item_write("main", "X", 0x8A, 8, data.data()), 0);

    // Entry at main's start, data 20 bytes later; only @APLWORK lies after main.
    const Bytes image = area_image();
    Bytes entry = {'X', 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 8, 0, 0, 0, 0x8A, 0, 0, 2};
    EXPECT_EQ(Bytes(image.begin() + 2608, image.begin() + 2628), entry);
    EXPECT_EQ(Bytes(image.begin() + 2628, image.begin() + 2636), data);
    EXPECT_EQ(folder(1)->dir_pos, 2636u);
    for (int i = 2; i <= MCS_FOLDER_COUNT; ++i) EXPECT_EQ(folder(i)->dir_pos, 2608u) << i;
    EXPECT_EQ(mcs_area().header.top_of_used, 2636u);
    for (uint32_t w : mcs_area().header.change_words) EXPECT_EQ(w, 0xFFFFFFFFu);
    EXPECT_EQ(mcs_free_room(), 61440u - 28);
    EXPECT_EQ(check(), 0);

    // An item in the lowest folder moves main and @APLWORK with it.
    ASSERT_EQ(mcs_item_write("system", "P", 0xC7, 12, nullptr), 0);
    EXPECT_EQ(folder(2)->dir_pos, 2640u);
    EXPECT_EQ(folder(1)->dir_pos, 2668u);
    EXPECT_EQ(item_bytes("main", "X"), data);
    EXPECT_EQ(check(), 0);
}

// --- Items ----------------------------------------------------------------------------------

TEST_F(McsAreaItems, DirectoryIsSortedByKeyBytes) {
    const char* const inserted[] = {"a", "ABCDEFGHIJ", "B", "Z9", "A", "\xE5\x41", "b"};
    uint8_t seed = 0;
    for (const char* name : inserted) {
        ASSERT_EQ(mcs_item_write("main", name, 0x85, 4, pattern(4, seed++).data()), 0) << name;
        ASSERT_EQ(check(), 0);
    }
    const std::vector<std::string> sorted = {"A", "ABCDEFGH", "B", "Z9", "a", "b", "\xE5\x41"};
    EXPECT_EQ(dir_names(2), sorted);
    // The long name is found under any name that shares its first eight bytes.
    EXPECT_EQ(item_bytes("main", "ABCDEFGHXY"), pattern(4, 1));
    EXPECT_EQ(item_bytes("main", "ABCDEFGH"), pattern(4, 1));
    EXPECT_EQ(item_bytes("main", "b"), pattern(4, 6));
    EXPECT_EQ(mcs_item_find("main", "ABCDEFG", nullptr, nullptr, nullptr, nullptr),
              MCS_CODE_ITEM_NOT_FOUND);
    uint32_t index = 99;
    McsKey key{};
    EXPECT_EQ(mcs_name_key("C", &key), 0);
    EXPECT_EQ(mcs_dir_search(folder(2), key, &index), MCS_CODE_ITEM_NOT_FOUND);
    EXPECT_EQ(index, 3u);  // between "B" and "Z9"
}

TEST_F(McsAreaItems, CreateNeedsRoomForDataAndEntry) {
    // Fill down to a known free room with one big item.
    ASSERT_EQ(mcs_item_write("main", "BIG", 0x85, 61440 - 20 - 1000, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 1000u);
    const Bytes before = area_image();
    EXPECT_EQ(mcs_item_write("main", "X", 0x85, 984, nullptr), MCS_CODE_NO_ROOM_CREATE);
    EXPECT_EQ(area_image(), before);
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
    for (const Case c : {Case{8, 0x8C}, Case{24, 0x8A}, Case{24, 0x85}}) {
        const Bytes fresh = pattern(c.size, static_cast<uint8_t>(c.size));
        ASSERT_EQ(mcs_item_write("main", "A", c.type, c.size, fresh.data()), 0);
        EXPECT_EQ(data_pos("main", "A"), a);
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
    Bytes expect = pattern(12, 0);
    expect.insert(expect.end(), ins.begin(), ins.end());
    EXPECT_EQ(item_bytes("main", "L"), expect);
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
    EXPECT_EQ(mcs_free_room(), 61440u);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, DeleteClosesTheGap) {
    const char* const names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(mcs_item_write("main", names[i], 0x85, 8 + 4 * i,
                                 pattern(8 + 4 * i, static_cast<uint8_t>(i * 40)).data()),
                  0);
    }
    ASSERT_EQ(mcs_item_write("@APLWORK", "W", 0xD3, 4, pattern(4, 200).data()), 0);
    ASSERT_EQ(mcs_item_delete("main", "B"), 0);
    EXPECT_EQ(dir_names(2), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(item_bytes("main", "A"), pattern(8, 0));
    EXPECT_EQ(item_bytes("main", "C"), pattern(16, 80));
    EXPECT_EQ(item_bytes("@APLWORK", "W"), pattern(4, 200));
    EXPECT_EQ(mcs_free_room(), 61440u - (28 + 36 + 24));
    EXPECT_EQ(mcs_item_delete("main", "B"), MCS_CODE_ITEM_NOT_FOUND);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsAreaItems, CopyAndMove) {
    // The source lies in @APLWORK, above main: creating the copy in main moves it.
    ASSERT_EQ(mcs_item_write("@APLWORK", "S", 0xD3, 20, pattern(20, 5).data()), 0);
    ASSERT_EQ(mcs_item_copy("@APLWORK", "S", "main", "T"), 0);
    EXPECT_EQ(item_bytes("main", "T"), pattern(20, 5));
    EXPECT_EQ(item_bytes("@APLWORK", "S"), pattern(20, 5));
    uint8_t type = 0;
    EXPECT_EQ(mcs_item_find("main", "T", nullptr, nullptr, &type, nullptr), 0);
    EXPECT_EQ(type, 0xD3);

    // An existing destination is resized and overwritten.
    ASSERT_EQ(mcs_item_write("main", "U", 0x85, 40, pattern(40, 9).data()), 0);
    ASSERT_EQ(mcs_item_copy("@APLWORK", "S", "main", "U"), 0);
    EXPECT_EQ(item_bytes("main", "U"), pattern(20, 5));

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
    EXPECT_EQ(mcs_item_rename("main", "B", "F"), MCS_CODE_ITEM_EXISTS);
    EXPECT_EQ(mcs_item_rename("main", "Q", "R"), MCS_CODE_ITEM_NOT_FOUND);
    EXPECT_EQ(mcs_item_rename("nofold", "B", "R"), MCS_CODE_FOLDER_NOT_FOUND);
    EXPECT_EQ(area_image(), before);

    ASSERT_EQ(mcs_item_rename("main", "B", "E"), 0);
    EXPECT_EQ(dir_names(2), (std::vector<std::string>{"D", "E", "F"}));
    EXPECT_EQ(item_bytes("main", "E"), pattern(8, 'B'));
    EXPECT_EQ(folder(1)->count, 0) << "nothing is left behind in @APLWORK";
    EXPECT_EQ(check(), 0);
}

// --- Refusals -------------------------------------------------------------------------------

TEST_F(McsAreaErrors, RefusedOperationsAnswerTheirCodeAndChangeNothing) {
    ASSERT_EQ(mcs_folder_create("@FOLV", nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "I", 0x85, 16, pattern(16, 1).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "LOCK", 0x85, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "USE", 0x85, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "RO", 0x85 | 0x40, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("@FOLV", "N", 0xD4, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("@FOLV", "NU", 0xD4, 8, nullptr), 0);
    set_item_flags("main", "LOCK", MCS_ITEM_LOCKED, 0x85);
    set_item_flags("main", "USE", 0x04, 0x85);
    set_item_flags("@FOLV", "NU", 0x02, 0xD4);
    const uint8_t src[64] = {};
    uint8_t out[64];

    struct Case {
        const char* what;
        int (*op)(const uint8_t*, uint8_t*);
        int code;
    };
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
    const Bytes before = area_image();
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(src, out), c.code) << c.what;
        EXPECT_EQ(area_image(), before) << c.what;
    }
}

TEST_F(McsAreaErrors, MoveNeedsRoomForACopy) {
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 30000, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "B", 0x85, 61440 - 30020 - 20 - 29996, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 29996u);
    const Bytes before = area_image();
    EXPECT_EQ(mcs_item_move("main", "A", "system", "A"), MCS_CODE_NO_ROOM_MOVE);
    EXPECT_EQ(mcs_item_rename("main", "A", "C"), MCS_CODE_NO_ROOM_MOVE);
    EXPECT_EQ(area_image(), before);
}

// --- Data references ------------------------------------------------------------------------

TEST_F(McsAreaRefs, ReferencesFollowItemDataWhenEarlierItemsChange) {
    ASSERT_EQ(mcs_item_write("system", "P", 0xC7, 8, pattern(8, 0).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "A", 0x8A, 12, pattern(12, 20).data()), 0);
    ASSERT_EQ(mcs_item_write("main", "Z", 0x8A, 24, pattern(24, 40).data()), 0);
    const McsHandle ref_a = mcs_main_ref_make(data_pos("main", "A"), 12);
    const McsHandle ref_z = mcs_main_ref_make(data_pos("main", "Z"), 24);
    const McsHandle ref_p = mcs_main_ref_make(data_pos("system", "P"), 8);

    struct Step {
        const char* what;
        int (*op)();
    };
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
    const McsHandle other = mcs_main_ref_make(0, 4);
    EXPECT_NE(other, ref_a);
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
    ASSERT_EQ(mcs_item_insert_bytes("main", "A", 0, 8, mcs_at(data_pos("main", "B") + 8)), 0);
    const Bytes b = pattern(16, 2);
    Bytes expect(b.begin() + 8, b.end());
    const Bytes a = pattern(16, 1);
    expect.insert(expect.end(), a.begin(), a.end());
    EXPECT_EQ(item_bytes("main", "A"), expect);
    EXPECT_EQ(check(), 0);
}

// --- Pages ----------------------------------------------------------------------------------

TEST_F(McsAreaPages, APageComesFromTheTopWhenThereIsRoom) {
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 61440 - 20 - 32028, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 32028u);
    EXPECT_EQ(mcs_page_alloc(), 0u);
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 61440 - 20 - 32032, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 32032u);

    std::memset(mcs_at(32016), 0x77, 64);  // the page comes back zero-filled
    const uint32_t entry = mcs_page_alloc();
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

    mcs_page_release_all();
    EXPECT_EQ(mcs_free_room(), 32032u);
    EXPECT_EQ(check(), 0);
}

// --- Consistency check ----------------------------------------------------------------------

TEST_F(McsAreaCheck, CheckFindsEachKindOfDamage) {
    struct Case {
        const char* what;
        void (*damage)();
        int code;
        int folder;
    };
    const Case cases[] = {
        {"zero size",
         [] {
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
             e.size = 6;
             mcs_dir_entry_write(pos, e);
         },
         MCS_CHECK_SIZE_ALIGN, 2},
        {"broken offset chain",
         [] {
             uint32_t pos = 0;
             EXPECT_EQ(mcs_item_find("main", "B", nullptr, &pos, nullptr, nullptr), 0);
             McsDirEntry e = mcs_dir_entry_read(pos);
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
             McsHeader& h = mcs_area().header;
             mcs_move_bytes(2612, 2608, h.top_of_used - 2608);
             for (McsFolderEntry& f : mcs_area().folders) f.dir_pos += 4;
             h.top_of_used += 4;
         },
         MCS_CHECK_FREE_ROOM, 0},
        {"page size zero",
         [] {
             const uint32_t e = mcs_page_alloc();
             std::memset(mcs_at(e + 4), 0, 4);
         },
         MCS_CHECK_PAGE_SIZE_ZERO, 0},
        {"page size odd",
         [] {
             const uint32_t e = mcs_page_alloc();
             const uint32_t size = 32022;
             std::memcpy(mcs_at(e + 4), &size, 4);
         },
         MCS_CHECK_PAGE_SIZE_ALIGN, 0},
        {"page misplaced",
         [] {
             const uint32_t e = mcs_page_alloc();
             uint32_t pos = 0;
             std::memcpy(&pos, mcs_at(e), 4);
             pos -= 4;
             std::memcpy(mcs_at(e), &pos, 4);
         },
         MCS_CHECK_PAGE_PLACE, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(mcs_init(), 0);
        ASSERT_EQ(mcs_item_write("main", "A", 0x85, 8, nullptr), 0);
        ASSERT_EQ(mcs_item_write("main", "B", 0x85, 8, nullptr), 0);
        ASSERT_EQ(check(), 0);
        c.damage();
        int failed = -1;
        EXPECT_EQ(mcs_check(&failed), c.code) << c.what;
        EXPECT_EQ(failed, c.folder) << c.what;
    }
    EXPECT_EQ(mcs_folder_check(0, nullptr, nullptr), MCS_CODE_FOLDER_INDEX);
    EXPECT_EQ(mcs_folder_check(148, nullptr, nullptr), MCS_CODE_FOLDER_INDEX);
}

TEST_F(McsAreaCheck, DamagedDirectoriesAreRefusedNotFollowed) {
    ASSERT_EQ(mcs_item_write("main", "A", 0x85, 8, nullptr), 0);
    ASSERT_EQ(mcs_item_write("main", "C", 0x85, 8, nullptr), 0);
    uint32_t pos = 0;
    ASSERT_EQ(mcs_item_find("main", "A", nullptr, &pos, nullptr, nullptr), 0);
    McsDirEntry e = mcs_dir_entry_read(pos);
    e.data_offset = 0x7FFFFFF0;  // points far outside the area
    mcs_dir_entry_write(pos, e);
    const Bytes before = area_image();
    struct Case {
        const char* what;
        int (*op)();
    };
    const Case cases[] = {
        {"find", [] { return mcs_item_find("main", "A", nullptr, nullptr, nullptr, nullptr); }},
        {"grow", [] { return mcs_item_grow("main", "C", 4); }},
        {"create between", [] { return mcs_item_write("main", "B", 0x85, 4, nullptr); }},
        {"delete after", [] { return mcs_item_delete("main", "C"); }},
        {"cut after", [] { return mcs_item_cut_bytes("main", "C", 0, 4); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(), MCS_CODE_INTERNAL) << c.what;
        EXPECT_EQ(area_image(), before) << c.what;
    }
    folder(2)->count = 60000;  // a directory longer than the area
    EXPECT_EQ(mcs_item_write("main", "B", 0x85, 4, nullptr), MCS_CODE_INTERNAL);
    EXPECT_NE(mcs_check(nullptr), 0);
}

// --- Property: long random sequences against a model -----------------------------------------

struct Model {
    struct Item {
        uint8_t type;
        Bytes data;
    };
    // (folder, name) -> item.
    std::map<std::pair<std::string, std::string>, Item> items;
    uint32_t used() const {
        uint32_t u = 0;
        for (const auto& [k, v] : items) u += static_cast<uint32_t>(v.data.size()) + 20;
        return u;
    }
    uint32_t free_room() const { return 61440 - used(); }
    Item* find(const std::string& f, const std::string& n) {
        auto it = items.find({f, n});
        return it == items.end() ? nullptr : &it->second;
    }
};

TEST_F(McsAreaProperty, RandomOperationsKeepTheAreaConsistentAndMatchTheModel) {
    std::mt19937 rng(20240611);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<std::string> folders = {"system", "@LOCAL7", "main", "@APLWORK"};
    const char* const names[] = {"A", "B", "a", "LONGNAME", "\xE5\x41", "X1", "Y", "ZZ", "0"};
    Model model;

    // Anchors never touched by the random operations: their references must follow them.
    struct Anchor {
        const char* folder;
        const char* name;
        McsHandle ref;
    };
    Anchor anchors[] = {{"system", "~anc", 0}, {"main", "~anc", 0}, {"@APLWORK", "~anc", 0}};
    for (Anchor& a : anchors) {
        ASSERT_EQ(mcs_item_write(a.folder, a.name, 0x85, 12, pattern(12, 99).data()), 0);
        a.ref = mcs_main_ref_make(data_pos(a.folder, a.name), 12);
        model.items[{a.folder, a.name}] = {0x85, pattern(12, 99)};
    }

    const auto random_size = [&] {
        static const uint32_t sizes[] = {4, 8, 12, 40, 400, 4000, 16000};
        return sizes[pick(7)];
    };
    int successes = 0;
    for (int step = 0; step < 4000; ++step) {
        const std::string f = folders[pick(static_cast<int>(folders.size()))];
        const std::string n = names[pick(9)];
        Model::Item* it = model.find(f, n);
        const uint32_t free = model.free_room();
        const int op = pick(10);
        int expected = 0;
        int got = 0;
        std::string what;
        if (op == 0 || op == 1) {  // write
            uint32_t size = random_size();
            if (pick(20) == 0) size += 2;
            const uint8_t type = static_cast<uint8_t>(0x80 + pick(16));
            const Bytes data = pattern(size, static_cast<uint8_t>(step));
            what = "write";
            if (size % 4 != 0) {
                expected = MCS_CODE_SIZE_ALIGN;
            } else if (it == nullptr) {
                expected = free < size + 20 ? MCS_CODE_NO_ROOM_CREATE : 0;
                if (expected == 0) model.items[{f, n}] = {type, data};
            } else {
                expected = size > it->data.size() && free < size - it->data.size()
                               ? MCS_CODE_NO_ROOM_GROW
                               : 0;
                if (expected == 0) *it = {type, data};
            }
            got = mcs_item_write(f.c_str(), n.c_str(), type, size, data.data());
        } else if (op == 2) {  // delete
            what = "delete";
            expected = it == nullptr ? MCS_CODE_ITEM_NOT_FOUND : 0;
            if (it != nullptr) model.items.erase({f, n});
            got = mcs_item_delete(f.c_str(), n.c_str());
        } else if (op == 3 || op == 4) {  // insert / grow
            const uint32_t count = 4 * static_cast<uint32_t>(pick(30) + 1);
            const uint32_t offset =
                it == nullptr ? 0 : 4 * static_cast<uint32_t>(pick(it->data.size() / 4 + 2));
            const Bytes data = pattern(count, static_cast<uint8_t>(step * 3));
            const bool grow = op == 4;
            what = grow ? "grow" : "insert";
            if (it == nullptr) {
                expected = MCS_CODE_ITEM_NOT_FOUND;
            } else if (!grow && offset > it->data.size()) {
                expected = MCS_CODE_INSERT_OFFSET;
            } else if (free < count) {
                expected = MCS_CODE_NO_ROOM_GROW;
            } else if (grow) {
                it->data.insert(it->data.begin(), count, 0);
            } else {
                it->data.insert(it->data.begin() + offset, data.begin(), data.end());
            }
            got = grow ? mcs_item_grow(f.c_str(), n.c_str(), count)
                       : mcs_item_insert_bytes(f.c_str(), n.c_str(), offset, count, data.data());
        } else if (op == 5) {  // cut
            const uint32_t size = it == nullptr ? 0 : static_cast<uint32_t>(it->data.size());
            uint32_t offset = 4 * static_cast<uint32_t>(pick(size / 4 + 2));
            uint32_t count = 4 * static_cast<uint32_t>(pick(size / 4 + 2));
            if (pick(4) == 0) {
                offset = 0;
                count = size;
            }
            what = "cut";
            if (count == 0) {
                expected = 0;
            } else if (it == nullptr) {
                expected = MCS_CODE_ITEM_NOT_FOUND;
            } else if (offset == 0 && count == size) {
                model.items.erase({f, n});
            } else if (offset > size) {
                expected = MCS_CODE_CUT_OFFSET;
            } else if (offset + count > size) {
                expected = MCS_CODE_CUT_RANGE;
            } else {
                it->data.erase(it->data.begin() + offset, it->data.begin() + offset + count);
            }
            got = mcs_item_cut_bytes(f.c_str(), n.c_str(), offset, count);
        } else if (op == 6) {  // overwrite
            const uint32_t size = it == nullptr ? 0 : static_cast<uint32_t>(it->data.size());
            const uint32_t offset = static_cast<uint32_t>(pick(static_cast<int>(size) + 2));
            const uint32_t count = static_cast<uint32_t>(pick(static_cast<int>(size) + 2));
            const Bytes data = pattern(count, static_cast<uint8_t>(step * 5));
            what = "overwrite";
            if (it == nullptr) {
                expected = MCS_CODE_ITEM_NOT_FOUND;
            } else if (size < count) {
                expected = MCS_CODE_OVERWRITE_SHORT;
            } else if (offset >= size) {
                expected = MCS_CODE_OVERWRITE_OFFSET;
            } else if (offset + count > size) {
                expected = MCS_CODE_OVERWRITE_RANGE;
            } else {
                std::copy(data.begin(), data.end(), it->data.begin() + offset);
            }
            got = mcs_item_overwrite_bytes(f.c_str(), n.c_str(), offset, count, data.data());
        } else if (op == 7 || op == 8) {  // copy / move
            const std::string df = folders[pick(static_cast<int>(folders.size()))];
            const std::string dn = names[pick(9)];
            Model::Item* dst = model.find(df, dn);
            const bool move = op == 8;
            what = move ? "move" : "copy";
            const bool self = df == f && dn == n;
            if (it == nullptr) {
                expected = MCS_CODE_ITEM_NOT_FOUND;
            } else if (move && free < it->data.size() + 20) {
                expected = MCS_CODE_NO_ROOM_MOVE;
            } else if (move && self) {
                expected = 0;
            } else if (dst == nullptr && free < it->data.size() + 20) {
                expected = MCS_CODE_NO_ROOM_CREATE;
            } else if (dst != nullptr && it->data.size() > dst->data.size() &&
                       free < it->data.size() - dst->data.size()) {
                expected = MCS_CODE_NO_ROOM_GROW;
            } else {
                const Model::Item copy = *it;
                model.items[{df, dn}] = copy;
                if (move) model.items.erase({f, n});
            }
            got = move ? mcs_item_move(f.c_str(), n.c_str(), df.c_str(), dn.c_str())
                       : mcs_item_copy(f.c_str(), n.c_str(), df.c_str(), dn.c_str());
        } else {  // rename, or now and then a user folder
            if (pick(8) == 0 && folders.size() < 7) {
                const std::string name = "F" + std::to_string(folders.size());
                int index = 0;
                ASSERT_EQ(mcs_folder_create(name.c_str(), &index), 0);
                folders.push_back(name);
                continue;
            }
            const std::string nn = names[pick(9)];
            what = "rename";
            if (it == nullptr) {
                expected = MCS_CODE_ITEM_NOT_FOUND;
            } else if (model.find(f, nn) != nullptr) {
                expected = MCS_CODE_ITEM_EXISTS;
            } else if (free < it->data.size() + 20) {
                expected = MCS_CODE_NO_ROOM_MOVE;
            } else {
                const Model::Item moved = *it;
                model.items.erase({f, n});
                model.items[{f, nn}] = moved;
            }
            got = mcs_item_rename(f.c_str(), n.c_str(), nn.c_str());
        }
        ASSERT_EQ(got, expected) << "step " << step << " " << what << " " << f << "/" << n;
        successes += got == 0 ? 1 : 0;

        int failed = -1;
        ASSERT_EQ(mcs_check(&failed), 0) << "step " << step << " " << what << " folder " << failed;
        ASSERT_EQ(mcs_free_room(), model.free_room()) << "step " << step;
        for (const Anchor& a : anchors) {
            ASSERT_EQ(mcs_handle_data(a.ref), mcs_at(data_pos(a.folder, a.name))) << step;
            ASSERT_EQ(Bytes(mcs_handle_data(a.ref), mcs_handle_data(a.ref) + 12), pattern(12, 99));
        }
        if (step % 50 == 0 || step == 3999) {
            // Every directory in key order and every item's bytes as the model has them.
            for (const std::string& fold : folders) {
                int index = 0;
                ASSERT_EQ(mcs_folder_find(fold.c_str(), nullptr, &index), 0);
                std::vector<std::string> expected_names;
                for (const auto& [k, v] : model.items) {
                    if (k.first == fold) {
                        McsKey key{};
                        EXPECT_EQ(mcs_name_key(k.second.c_str(), &key), 0);
                        expected_names.push_back(key_text(key));
                    }
                }
                ASSERT_EQ(dir_names(index), expected_names) << "step " << step << " " << fold;
            }
            for (const auto& [k, v] : model.items) {
                uint8_t type = 0;
                ASSERT_EQ(mcs_item_find(k.first.c_str(), k.second.c_str(), nullptr, nullptr, &type,
                                        nullptr),
                          0);
                ASSERT_EQ(type, v.type);
                ASSERT_EQ(item_bytes(k.first.c_str(), k.second.c_str()), v.data)
                    << "step " << step << " " << k.first << "/" << k.second;
            }
        }
    }
    EXPECT_GT(successes, 1500);
}

// --- Folders --------------------------------------------------------------------------------

TEST_F(McsFolders, CreateTakesTheFirstFreeUserSlotUntilTheTableIsFull) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("ALPHA", &index), 0);
    EXPECT_EQ(index, 3);
    ASSERT_EQ(mcs_item_write("ALPHA", "I", 0x85, 8, pattern(8, 3).data()), 0);
    ASSERT_EQ(mcs_folder_create("BETA", &index), 0);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(folder(4)->dir_pos, folder(3)->dir_pos) << "free slots moved with the shift";
    EXPECT_EQ(mcs_folder_create("ALPHA", &index), MCS_CODE_FOLDER_EXISTS);
    EXPECT_EQ(mcs_folder_create("", &index), MCS_CODE_NO_NAME);
    EXPECT_EQ(mcs_folder_create("ALPHAxyzQ", &index), 0) << "differs within eight bytes";
    for (int i = 6; i <= 102; ++i) {
        ASSERT_EQ(mcs_folder_create(("U" + std::to_string(i)).c_str(), &index), 0);
        ASSERT_EQ(index, i);
    }
    EXPECT_EQ(mcs_folder_create("ONEMORE", &index), MCS_CODE_FOLDER_TABLE_FULL);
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
    f->flags = MCS_FOLDER_PROTECTED;
    int curr = 0;
    ASSERT_EQ(mcs_folder_find("CURR", nullptr, &curr), 0);
    mcs_area().header.current_folder = mcs_folder_entry_pos(curr);

    struct Case {
        const char* name;
        int code;
    };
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
    ASSERT_EQ(mcs_folder_create("AGAIN", &index), 0);
    EXPECT_EQ(index, 6) << "the freed slot is taken again";
    EXPECT_EQ(mcs_folder_index_at(mcs_area().header.current_folder), curr);
    EXPECT_EQ(check(), 0);
}

TEST_F(McsFolders, RenameChangesOnlyAUserFolderName) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("OLD", &index), 0);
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

    set_item_flags("OLD", "I", 0x02, 0x85);
    EXPECT_EQ(mcs_folder_rename("OLD", "NEW"), MCS_CODE_FOLDER_ITEM_IN_USE);
    set_item_flags("OLD", "I", 0, 0x85);
    ASSERT_EQ(mcs_folder_rename("OLD", "NEW"), 0);
    int new_index = 0;
    ASSERT_EQ(mcs_folder_find("NEW", nullptr, &new_index), 0);
    EXPECT_EQ(new_index, index);
    EXPECT_EQ(item_bytes("NEW", "I"), pattern(8, 4));
    EXPECT_EQ(check(), 0);
}

}  // namespace
