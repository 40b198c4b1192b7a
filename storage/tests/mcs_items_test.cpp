// The item interface: kinds and type bytes, the code map, creating, writing, inserting and
// cutting with the padding hidden, the current item with its finds and steps, deletes, the
// alpha slots as current items, reset, usage and the store of a block as an item.
#include "storage/mcs_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/heap.h"
#include "storage/alpha.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies by iterator range, so zero bytes inside the string survive; the cut cases rely on this
// when they expect four '\0' bytes.
Bytes bytes_of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Fixture for the tests that touch storage. The helpers go through the public interface, so they
// share its one global current item: item() and program_text() move it to the item they read,
// while free_room(), current_name() and expect_consistent() are used as plain queries. A test that
// checks the current item must do so before it calls item().
class McsItemsTest : public ::testing::Test {
  protected:
    // Storage, current item and heap are global state, so each test has to start from an emptied
    // one; several expected numbers, such as the free room, count from the state right after a
    // reset.
    void SetUp() override {
        heap_reset();
        mcs_reset();
    }
    // Reverse order of SetUp: storage lets go of its blocks before the heap is cleared.
    void TearDown() override {
        mcs_reset();
        heap_reset();
    }

    // The whole item as read back through the current item.
    static Bytes item(const char* folder, const char* name) {
        // The find does two jobs: it sizes the buffer and makes the item current, which the read
        // below depends on. The checks are EXPECT because gtest's ASSERT macros only work in
        // functions returning void.
        uint32_t size = 0;
        EXPECT_EQ(mcs_find_in_folder(folder, name, size), MCS_OK) << folder << "/" << name;
        Bytes out(size);
        // Position 0 with length 0 asks for the whole item. Other reads count positions from 1, so
        // this pair is a special form and not an empty read.
        EXPECT_EQ(mcs_read_current(0, 0, out.data()), MCS_OK);
        return out;
    }

    // Tests compare two calls to measure what an operation costs, directory entries included: an
    // item with 8 bytes of data lowers the result by 28.
    static uint32_t free_room() {
        uint32_t total = 0;
        uint32_t used = 0;
        uint32_t free = 0;
        mcs_usage(total, used, free);
        return free;
    }

    // Nine bytes hold a name of eight and its terminator. "(none)" stands for a failed query, so a
    // test can compare one string whether or not there is a current item.
    static std::string current_name() {
        char name[9] = {};
        return mcs_current_name(name) == MCS_OK ? std::string(name) : std::string("(none)");
    }

    // A program item: 10-byte head (0x11 bytes), the text and its zero, size rounded to 4.
    static void make_program(const char* name, const std::string& text) {
        // The text starts at offset 10, which is why the program tests pass offsets such as 11 for
        // the second character. For "ABC" the source is 10 + 3 + 1 = 14 bytes and the stored size
        // 16. A failing ASSERT here leaves only this helper; the calling test goes on.
        Bytes b(10, 0x11);
        b.insert(b.end(), text.begin(), text.end());
        b.push_back(0);
        ASSERT_EQ(
            mcs_create_by_kind(MCS_KIND_PROGRAM, name, static_cast<uint32_t>(b.size()), b.data()),
            MCS_OK);
    }

    // Reads up to the first zero after the head, so slack behind the terminator doesn't show.
    // Tests that care about slack check the item size separately.
    static std::string program_text(const char* name) {
        const Bytes b = item("system", name);
        return std::string(reinterpret_cast<const char*>(b.data()) + 10);
    }

    static void expect_consistent() {
        int failed = 0;
        EXPECT_EQ(mcs_check(&failed), 0) << "folder " << failed;
    }
};

// --- Kinds and codes ---------------------------------------------------------------------------

TEST(McsItemsKinds, TypeBytesFoldersAndBack) {
    struct Case {
        int kind;
        uint8_t type;
        const char* folder;
        McsKind back;  // kind read from the type byte
    };
    // Kinds are passed as int but read back as a byte, so -1 and -2 behave as 255 and 254. Kinds
    // 8, 9, 11 and 253 have no type byte of their own: they give 0x00, still name "main" as their
    // folder, and come back as 128 instead of the number that went in. Kind 0 is the one row
    // without a folder.
    const Case cases[] = {
        {0, 0x82, nullptr, 0},    {1, 0xC7, "system", 1},       {2, 0xC8, "main", 2},
        {3, 0xD5, "main", 3},     {4, 0x85, "main", 4},         {5, 0x8A, "main", 5},
        {6, 0x8C, "main", 6},     {7, 0xCE, "main", 7},         {10, 0xCD, "@REV2", 10},
        {254, 0xD4, "main", 254}, {255, 0xD3, "@APLWORK", 255}, {-1, 0xD3, "@APLWORK", 255},
        {-2, 0xD4, "main", 254},  {8, 0x00, "main", 128},       {9, 0x00, "main", 128},
        {11, 0x00, "main", 128},  {253, 0x00, "main", 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mcs_kind_to_type_byte(c.kind), c.type) << c.kind;
        EXPECT_EQ(mcs_type_byte_to_kind(c.type), c.back) << c.kind;
        const char* folder = mcs_kind_folder(c.kind);
        if (c.folder == nullptr) {
            EXPECT_EQ(folder, nullptr);
        } else {
            EXPECT_STREQ(folder, c.folder) << c.kind;
        }
    }
    // 0x8B lies between the bytes of kinds 5 and 6, and 0xD6 follows that of kind 3, so a mapping
    // that accepted ranges instead of exact bytes would fail here. The int{} keeps the message
    // from printing the byte as a character.
    for (const uint8_t other : {0x01, 0x80, 0x8B, 0xD6, 0xFF}) {
        EXPECT_EQ(mcs_type_byte_to_kind(other), MCS_KIND_NONE) << int{other};
    }
}

TEST(McsItemsCodes, CoreCodesMapToInterfaceCodes) {
    struct Case {
        int core;
        uint8_t api;
    };
    // The first fourteen rows have an answer of their own; the rest fall to 0x40. Core codes 48
    // (no such item) and 64 (no such folder) both end there, so a caller that must tell them apart
    // needs mcs_current.last_core_code.
    const Case cases[] = {
        {0, 0x00},  {16, 0x13},  {17, 0x51}, {18, 0x17}, {19, 0x15},  {20, 0x33},
        {21, 0x18}, {22, 0x16},  {24, 0x19}, {65, 0x12}, {80, 0x30},  {81, 0x32},
        {82, 0x52}, {255, 0xFF}, {48, 0x40}, {64, 0x40}, {240, 0x40}, {23, 0x40},
        {50, 0x40}, {52, 0x40},  {53, 0x40}, {83, 0x40}, {95, 0x40},  {210, 0x40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mcs_error_to_api(c.core), c.api) << c.core;
    }
}

// --- Create -----------------------------------------------------------------------------------

TEST_F(McsItemsTest, CreateRoundsTheRoomAndZeroesThePadding) {
    // Taken before the create so that the difference covers data and directory entry: 5 bytes
    // round up to 8, and the entry adds 20.
    const uint32_t before = free_room();
    const Bytes five = bytes_of("abcde");
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "LIST 1", 5, five.data()), MCS_OK);
    EXPECT_EQ(before - free_room(), 8u + 20u) << "5 bytes take 8 and a directory entry";
    EXPECT_EQ(item("main", "LIST 1"), (Bytes{'a', 'b', 'c', 'd', 'e', 0, 0, 0}));

    McsKind kind = 0;
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 1", size), MCS_OK);
    ASSERT_EQ(mcs_current_type(kind, size), MCS_OK);
    EXPECT_EQ(kind, MCS_KIND_LIST);
    // The interface reports the rounded size; the 5 that was asked for can't be read back.
    EXPECT_EQ(size, 8u);

    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "WORK", 6, nullptr), MCS_OK);
    EXPECT_EQ(item("@APLWORK", "WORK"), Bytes(8, 0)) << "no source gives zero bytes";
    ASSERT_EQ(mcs_current_type(kind, size), MCS_OK);
    EXPECT_EQ(kind, MCS_KIND_IN_FOLDER) << "named-folder items carry 0xD4";
    expect_consistent();
}

TEST_F(McsItemsTest, CreateRefusals) {
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "SAME", 4, nullptr), MCS_OK);
    struct Case {
        uint8_t answer;
        uint8_t expected;
        const char* what;
    };
    // The calls run while this array is being built, in the order written, and are compared only
    // afterwards. They share one storage state, so a call that wrongly succeeded could change the
    // answers after it. The same clash of names is 0x24 through a kind and 0x25 through a folder,
    // and the kind clash counts even though "SAME" is a list and the request a matrix.
    const Case cases[] = {
        {mcs_create_by_kind(MCS_KIND_MATRIX, "SAME", 4, nullptr), 0x24, "exists, other kind"},
        {mcs_create_by_kind(MCS_KIND_ALPHA, "A", 4, nullptr), 0x10, "kind 0"},
        {mcs_create_by_kind(MCS_KIND_LIST, "", 4, nullptr), 0x12, "empty name"},
        {mcs_create_by_kind(MCS_KIND_LIST, nullptr, 4, nullptr), 0x12, "no name"},
        {mcs_create_by_kind(MCS_KIND_LIST, "ZERO", 0, nullptr), 0x13, "size 0"},
        {mcs_create_by_kind(MCS_KIND_LIST, "HUGE", 70000, nullptr), 0x30, "no room"},
        {mcs_create_in_folder("main", "SAME", 4, nullptr), 0x25, "exists in folder"},
        {mcs_create_in_folder("", "X", 4, nullptr), 0x11, "no folder name"},
        {mcs_create_in_folder("main", "", 4, nullptr), 0x12, "no item name"},
        {mcs_create_in_folder("NOFOLDER", "X", 4, nullptr), 0x40, "no such folder"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
    }
    // A create refused for its size must not leave a directory entry behind.
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder("main", "ZERO", size), MCS_NOT_FOUND);
    expect_consistent();
}

TEST_F(McsItemsTest, NamesAreCutToEightBytes) {
    ASSERT_EQ(mcs_create_in_folder("main", "ABCDEFGHIJ", 4, nullptr), MCS_OK);
    EXPECT_EQ(current_name(), "ABCDEFGH");
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder("main", "ABCDEFGH", size), MCS_OK);
    // The second long name differs only after its eighth byte, so once cut it is the same
    // "ABCDEFGH" and collides with the existing item.
    EXPECT_EQ(mcs_create_in_folder("main", "ABCDEFGHXY", 4, nullptr), 0x25);
}

// --- Write ------------------------------------------------------------------------------------

TEST_F(McsItemsTest, WriteAnswersWhereTheBytesEnded) {
    struct Case {
        uint32_t item_size;  // as created (rounded up by the interface)
        uint32_t length;
        uint32_t offset;
        uint8_t answer;
        uint32_t size_after;
    };
    // The answer depends on where offset + length falls against the rounded size. In the first row
    // 5 becomes 8, and the write ends at 12, past it. In the fourth, 8 + 5 = 13 bytes need a size
    // of 16. In the last, no byte is written, yet ending at 8 of 8 still answers "at end".
    const Case cases[] = {
        {5, 6, 6, MCS_WRITE_GREW, 12},   // 8 bytes; 2 overwritten, 4 appended
        {8, 4, 4, MCS_WRITE_AT_END, 8},  // exactly to the end
        {8, 4, 0, MCS_OK, 8},            // inside
        {8, 5, 8, MCS_WRITE_GREW, 16},   // appended at the very end
        {8, 0, 8, MCS_WRITE_AT_END, 8},  // nothing, at the end
    };
    for (const Case& c : cases) {
        // Each case creates "L" afresh, which would be refused if the item of the case before
        // still existed.
        mcs_reset();
        Bytes old(c.item_size);
        // Old bytes start at 0xA0 and new ones at 1, so old data, new data and zero padding can't
        // be mistaken for one another in the comparison.
        for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(0xA0 + i);
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "L", c.item_size, old.data()), MCS_OK);
        Bytes src(c.length);
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(1 + i);

        EXPECT_EQ(mcs_write_current(c.length, src.data(), c.offset), c.answer) << c.offset;
        const Bytes got = item("main", "L");
        ASSERT_EQ(got.size(), c.size_after) << c.offset;
        // The expected item is built in the order the interface must act: round the created size
        // up with zeros, lay in the old bytes, extend with zeros, then put the new bytes over
        // that. For the first case byte 5 stays zero from the creation, and bytes 6 and 7 take the
        // first two new ones.
        Bytes want((c.item_size + 3) / 4 * 4, 0);
        std::memcpy(want.data(), old.data(), old.size());
        want.resize(c.size_after, 0);
        std::copy(src.begin(), src.end(), want.begin() + c.offset);
        EXPECT_EQ(got, want) << c.offset;
        expect_consistent();
    }
}

TEST_F(McsItemsTest, WritesByKindAndInFolderMakeTheItemCurrent) {
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "MAT A", 8, nullptr), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "W", 4, nullptr), MCS_OK);
    const Bytes src = bytes_of("xyz");
    // Offset 5 plus 3 bytes ends exactly at 8. "W" was created last and is current before this
    // call, so the name check below shows that the write itself switched items.
    EXPECT_EQ(mcs_write_by_kind(3, MCS_KIND_MATRIX, "MAT A", src.data(), 5), MCS_WRITE_AT_END);
    EXPECT_EQ(current_name(), "MAT A");
    EXPECT_EQ(item("main", "MAT A"), (Bytes{0, 0, 0, 0, 0, 'x', 'y', 'z'}));

    // Offset 2 plus 3 bytes needs 5, one more than the item has, so it grows by a whole step of 4
    // and the three bytes after the text are zero.
    EXPECT_EQ(mcs_write_in_folder(3, "@APLWORK", "W", src.data(), 2), MCS_WRITE_GREW);
    EXPECT_EQ(current_name(), "W");
    EXPECT_EQ(item("@APLWORK", "W"), (Bytes{0, 0, 'x', 'y', 'z', 0, 0, 0}));

    EXPECT_EQ(mcs_write_by_kind(3, MCS_KIND_MATRIX, "MAT B", src.data(), 0), MCS_NOT_FOUND);
    EXPECT_EQ(mcs_write_by_kind(3, MCS_KIND_ALPHA, "A", src.data(), 0), 0x10);
}

TEST_F(McsItemsTest, RefusedWriteChangesNothing) {
    const Bytes old = bytes_of("ABCDEFGH");
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "T", 8, old.data()), MCS_OK);
    // Leave 4 bytes of free room.
    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "FILL", free_room() - 20 - 4, nullptr), MCS_OK);
    // Worked from the 61440 bytes free after a reset: "T" takes 8 + 20 and leaves 61412, and
    // "FILL" takes 61388 + 20. The fill size must stay a multiple of 4, or rounding would use up
    // part of the 4 bytes meant to remain.
    ASSERT_EQ(free_room(), 4u);

    const Bytes src = bytes_of("0123456789");
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "T", size), MCS_OK);
    // The write would end at 14 and need a size of 16, that is 8 more bytes with 4 free. Bytes 4
    // to 7 lie inside the item and could have been written, so the comparison below proves that
    // room is checked before anything is copied.
    EXPECT_EQ(mcs_write_current(10, src.data(), 4), 0x51) << "6 more bytes need 8";
    EXPECT_EQ(item("main", "T"), old);
    EXPECT_EQ(mcs_write_in_folder(10, "main", "T", src.data(), 4), 0x51);
    EXPECT_EQ(item("main", "T"), old);

    // Ends at 12, so the growth is exactly the 4 bytes that are left. "T" is still current because
    // item() found it last.
    EXPECT_EQ(mcs_write_current(8, src.data(), 4), MCS_WRITE_GREW) << "4 more bytes fit";
    EXPECT_EQ(free_room(), 0u);
    EXPECT_EQ(item("main", "T"), bytes_of("ABCD01234567"));

    // The item now has 12 bytes. Offset 12 would still be an append; 13 would leave a gap and is
    // refused.
    EXPECT_EQ(mcs_write_current(2, src.data(), 13), 0x15) << "offset past the end";
    expect_consistent();
}

// --- Insert -----------------------------------------------------------------------------------

TEST_F(McsItemsTest, InsertHidesThePadding) {
    const Bytes old = bytes_of("ABCDEFGH");
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "L", 8, old.data()), MCS_OK);
    const Bytes src = bytes_of("xyz");
    // Three bytes at offset 2 make 11 bytes of content in a size of 12. Only the first 11 are
    // compared below: the content of the twelfth is no part of the contract tested here.
    EXPECT_EQ(mcs_insert_current(2, 3, src.data()), MCS_OK);
    const Bytes got = item("main", "L");
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 11), bytes_of("ABxyzCDEFGH"));

    // Offset 12 equals the size, the last offset an insert accepts. With the size then at 16,
    // offset 20 is refused.
    EXPECT_EQ(mcs_insert_in_folder(src.data(), 12, "main", "L", 3), MCS_OK) << "appends";
    EXPECT_EQ(current_name(), "L");
    EXPECT_EQ(item("main", "L").size(), 16u);
    EXPECT_EQ(mcs_insert_in_folder(src.data(), 20, "main", "L", 3), 0x17);
    EXPECT_EQ(mcs_insert_in_folder(src.data(), 0, "main", "NONE", 3), MCS_NOT_FOUND);
    expect_consistent();
}

TEST_F(McsItemsTest, ProgramInsertUsesTheSlackFirst) {
    make_program("PRG", "ABC");  // 10 + 4 bytes: size 16, two bytes of slack
    const uint32_t before = free_room();
    // Offset 11 is the 10-byte head plus one character, so the text lands between "A" and "B". The
    // used bytes go from 14 to 16 and fill the item exactly.
    EXPECT_EQ(mcs_insert_system(11, "PRG", 2, "xy"), MCS_OK);
    EXPECT_EQ(program_text("PRG"), "AxyBC");
    EXPECT_EQ(free_room(), before) << "the slack took the bytes";
    EXPECT_EQ(item("system", "PRG").size(), 16u);

    // Five characters of text were in place; three more give 10 + 8 + 1 = 19 used bytes, which no
    // longer fit in 16, so the size becomes 20.
    EXPECT_EQ(mcs_insert_system(10, "PRG", 3, "123"), MCS_OK);
    EXPECT_EQ(program_text("PRG"), "123AxyBC");
    EXPECT_EQ(item("system", "PRG").size(), 20u) << "no slack: the item grows";
    McsKind kind = 0;
    uint32_t size = 0;
    ASSERT_EQ(mcs_current_type(kind, size), MCS_OK);
    // item() reached the program through its folder, yet the kind is still "program":
    // mcs_current_type answers from the item, while mcs_current.kind records how it was reached.
    EXPECT_EQ(kind, MCS_KIND_PROGRAM);

    // Text items of main through the current item.
    Bytes head(10, 0x22);
    head.push_back('Q');
    head.push_back(0);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR1", 12, head.data()), MCS_OK);
    // The create filled 12 bytes exactly: head, 'Q' and its zero. This write with a null source
    // only extends the item to 16, so that the insert below has slack behind the terminator to
    // use.
    ASSERT_EQ(mcs_write_current(4, nullptr, 12), MCS_WRITE_GREW);  // 4 bytes of slack
    const uint32_t room = free_room();
    // The 4 bytes go in right after the head and push 'Q' and its zero to the end: 10 + 5 + 1 =
    // 16, so the item needs no further room.
    EXPECT_EQ(mcs_insert_current(10, 4, "abcd"), MCS_OK);
    EXPECT_EQ(free_room(), room);
    const Bytes s = item("main", "STR1");
    EXPECT_STREQ(reinterpret_cast<const char*>(s.data()) + 10, "abcdQ");
    expect_consistent();
}

// --- Cut --------------------------------------------------------------------------------------

TEST_F(McsItemsTest, CutRemovesExactlyTheBytes) {
    struct Case {
        uint32_t length;
        uint32_t offset;
        uint32_t size_after;
        std::string kept;  // the bytes that must lead the item afterwards
    };
    // Sizes shrink only in steps of 4. Cutting 3 of 12 leaves 9 bytes, which still need 12;
    // cutting 5 leaves 7, which fit in 8. The bytes after the kept ones are not cleared, so each
    // row lists only what must lead the item.
    const Case cases[] = {
        {4, 4, 8, "ABCDIJKL"},
        {3, 1, 12, "AEFGHIJKL"},  // nothing whole to remove; the last 3 bytes are stale
        {5, 2, 8, "ABHIJKL"},
        {12, 0, 4, std::string(4, '\0')},  // the whole item: back with 4 zero bytes
    };
    for (const Case& c : cases) {
        mcs_reset();
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "L", 12, "ABCDEFGHIJKL"), MCS_OK);
        EXPECT_EQ(mcs_cut_by_kind(MCS_KIND_LIST, "L", c.length, c.offset), MCS_OK);
        const Bytes got = item("main", "L");
        ASSERT_EQ(got.size(), c.size_after) << c.length << "@" << c.offset;
        // Compares just the leading bytes named in the case; whatever lies behind them is left out
        // on purpose.
        EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<long>(c.kept.size())),
                  bytes_of(c.kept))
            << c.length << "@" << c.offset;
        McsKind kind = 0;
        uint32_t size = 0;
        ASSERT_EQ(mcs_current_type(kind, size), MCS_OK);
        EXPECT_EQ(kind, MCS_KIND_LIST) << "a list cut whole stays a list";
        expect_consistent();
    }
}

TEST_F(McsItemsTest, CutRefusals) {
    ASSERT_EQ(mcs_create_in_folder("main", "L", 8, "ABCDEFGH"), MCS_OK);
    // Two different refusals on an item of 8 bytes: offset 12 is already outside, while offset 4
    // is inside but 4 + 8 reaches 12.
    EXPECT_EQ(mcs_cut_current(4, 12), 0x19) << "offset beyond the item";
    EXPECT_EQ(mcs_cut_current(8, 4), 0x40) << "range past the end";
    EXPECT_EQ(mcs_cut_by_kind(MCS_KIND_ALPHA, "A", 4, 0), 0x56);
    EXPECT_EQ(item("main", "L"), bytes_of("ABCDEFGH"));

    // The length equals the item's size, so this cuts it whole and the item comes back with 4 zero
    // bytes instead of vanishing.
    EXPECT_EQ(mcs_cut_in_folder("main", "L", 8), MCS_OK);
    EXPECT_EQ(item("main", "L"), Bytes(4, 0));
    McsKind kind = 0;
    uint32_t size = 0;
    ASSERT_EQ(mcs_current_type(kind, size), MCS_OK);
    EXPECT_EQ(kind, MCS_KIND_IN_FOLDER);

    // An item cut whole comes back with its own type byte, whichever way it was reached.
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "LIST 1", 8, nullptr), MCS_OK);
    EXPECT_EQ(mcs_cut_in_folder("main", "LIST 1", 8), MCS_OK);
    // This search looks at the type byte, so it would miss the item if the cut through the folder
    // had recreated it with the byte of a named-folder item.
    EXPECT_EQ(mcs_find_first_by_kind(MCS_KIND_LIST, "LIST 1", 1), MCS_OK);
    ASSERT_EQ(mcs_current_type(kind, size), MCS_OK);
    EXPECT_EQ(size, 4u);
}

TEST_F(McsItemsTest, ProgramCutGivesTheSlackBack) {
    make_program("PRG", "ABCDEFGHIJKL");  // 10 + 13 bytes: size 24
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_PROGRAM, "PRG", size), MCS_OK);
    // Removes "BCDEFGH" and leaves 10 + 5 + 1 = 16 used bytes. Whole steps alone would take only 4
    // of the 7 bytes and leave a size of 20; for a program the end of the text is known, so the
    // remaining 4 bytes go too.
    EXPECT_EQ(mcs_cut_current(7, 11), MCS_OK);
    EXPECT_EQ(program_text("PRG"), "AIJKL");
    EXPECT_EQ(item("system", "PRG").size(), 16u) << "four bytes of slack given back";

    // Unlike a list, a program gets no 4-byte replacement when all of it is cut.
    EXPECT_EQ(mcs_cut_by_kind(MCS_KIND_PROGRAM, "PRG", 16, 0), MCS_OK);
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_PROGRAM, "PRG", size), MCS_NOT_FOUND)
        << "a program cut whole is gone";
    expect_consistent();
}

// --- Current item: finds, steps, reads --------------------------------------------------------

TEST_F(McsItemsTest, FindsMakeTheItemCurrent) {
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "LIST 1", 4, "abcd"), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "W", 8, "01234567"), MCS_OK);

    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_data_by_kind(MCS_KIND_LIST, "LIST 1", size, data), MCS_OK);
    EXPECT_EQ(size, 4u);
    // The data place is a number within the storage area, not a pointer; mcs_at turns it into one.
    // Inserts and deletes move data, so such a number should be used before the next change.
    EXPECT_EQ(std::memcmp(mcs_at(data), "abcd", 4), 0);
    EXPECT_STREQ(mcs_current.folder, "main");
    EXPECT_EQ(mcs_current.kind, MCS_KIND_LIST);

    ASSERT_EQ(mcs_data_in_folder("@APLWORK", "W", size, data), MCS_OK);
    EXPECT_EQ(mcs_current.kind, MCS_KIND_IN_FOLDER);
    uint32_t current_size = 0;
    uint32_t current_data = 0;
    ASSERT_EQ(mcs_current_data(current_size, current_data), MCS_OK);
    EXPECT_EQ(current_size, 8u);
    EXPECT_EQ(current_data, data);

    // Kind 255 reaches @APLWORK.
    EXPECT_EQ(mcs_find_by_kind(-1, "W", size), MCS_OK);
    EXPECT_EQ(mcs_current.kind, MCS_KIND_APPL_WORK);

    char four[4] = {};
    // The first argument is a position counted from 1 and the second a length: position 3 for 4
    // bytes gives "2345". The last position that fits 4 bytes in 8 is 5.
    EXPECT_EQ(mcs_read_current(3, 4, four), MCS_OK);
    EXPECT_EQ(std::memcmp(four, "2345", 4), 0);
    EXPECT_EQ(mcs_read_current(6, 4, four), 0x1A) << "bytes 6 to 9 of 8";
    EXPECT_EQ(mcs_read_current(5, 4, four), MCS_OK);

    // A failed find also clears the size it was given. The missing item and the missing folder
    // below give the same answer and differ only in the recorded core code.
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 2", size), MCS_NOT_FOUND);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(mcs_current.last_core_code, 48);
    EXPECT_EQ(mcs_find_in_folder("NOFOLDER", "W", size), MCS_NOT_FOUND);
    EXPECT_EQ(mcs_current.last_core_code, 64);
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_ALPHA, "A", size), 0x10);
}

TEST_F(McsItemsTest, CurrentItemSurvivesMovesOfTheArea) {
    // The item is found again after every change, so the final read checks that a lookup follows
    // the data to its new place through creates, a delete and an insert in other folders.
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "LIST 5", 4, "wxyz"), MCS_OK);
    uint32_t size = 0;
    // Items created before it in the area move its data.
    ASSERT_EQ(mcs_create_in_folder("system", "BIG", 400, nullptr), MCS_OK);
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 5", size), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder("@REV2", "MORE", 40, nullptr), MCS_OK);
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 5", size), MCS_OK);
    ASSERT_EQ(mcs_delete_in_folder("system", "BIG"), MCS_OK);
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 5", size), MCS_OK);
    ASSERT_EQ(mcs_insert_in_folder("ab", 0, "@REV2", "MORE", 2), MCS_OK);
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 5", size), MCS_OK);
    char out[4] = {};
    EXPECT_EQ(mcs_read_current(1, 4, out), MCS_OK);
    EXPECT_EQ(std::memcmp(out, "wxyz", 4), 0);
}

TEST_F(McsItemsTest, FindFirstByKindAndPrefixInBothDirections) {
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "LIST 1", 4, nullptr), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "LIST 15", 4, nullptr), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "LIST 2", 4, nullptr), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "VWIN", 4, nullptr), MCS_OK);
    // Each call is made and checked in turn, since every success changes the current item.
    const struct {
        int kind;
        const char* prefix;
        int direction;
        uint8_t answer;
        const char* current;
    } calls[] = {
        {5, "LIST", 1, MCS_OK, "LIST 1"},  {5, "LIST", 0, MCS_OK, "LIST 2"},
        {5, nullptr, -1, MCS_OK, "VWIN"},  {5, "LIST 15", 1, MCS_NOT_FOUND, "VWIN"},
        {6, "LIST", 1, MCS_OK, "LIST 15"}, {0, "A", 1, 0x10, "LIST 15"},
        {1, nullptr, 1, 0x41, "LIST 15"},
    };
    // Direction 1 searches from the start, 0 and -1 from the end. "LIST 15" sorts between "LIST 1"
    // and "LIST 2" but is a matrix, so kind 5 passes over it and finds nothing under that prefix.
    // A failed search keeps the current item: "VWIN" stays after the miss, and "LIST 15" after the
    // refused kind and the empty system folder.
    for (const auto& c : calls) {
        EXPECT_EQ(mcs_find_first_by_kind(c.kind, c.prefix, c.direction), c.answer)
            << c.kind << " " << (c.prefix ? c.prefix : "-") << " " << c.direction;
        EXPECT_EQ(current_name(), c.current);
    }
    // Searching by folder ignores the kind, so the matrix is found here, and the current item is
    // recorded as reached through its folder.
    EXPECT_EQ(mcs_find_first_in_folder("main", "LIST 15", 1), MCS_OK);
    EXPECT_EQ(mcs_current.kind, MCS_KIND_IN_FOLDER);
    EXPECT_EQ(mcs_find_first_in_folder("main", "", -1), MCS_OK);
    EXPECT_EQ(current_name(), "VWIN");
    // An existing folder without items and a folder that doesn't exist give different answers.
    EXPECT_EQ(mcs_find_first_in_folder("@REV3", nullptr, 1), 0x41);
    EXPECT_EQ(mcs_find_first_in_folder("NOFOLDER", nullptr, 1), MCS_NOT_FOUND);
}

// A numbered family (the prefix, a digit, anything after it) is found by one search of the
// sorted directory, whatever the kind; its neighbours in key order are not members.
TEST_F(McsItemsTest, HasNumberedLooksForAFamilyMember) {
    // Around the family "STAT": "/" sorts just before "0", ":" just after "9".
    for (const char* name : {"STAT", "STAT/", "STAT:", "STATV0", "CSTATV", "SSTAT1", "DCLIST"}) {
        // None of these names is a member of a tested family: "STATV0" has a letter where the
        // digit must follow, and "SSTAT1" holds "STAT1" but doesn't start with it.
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, name, 4, nullptr), MCS_OK);
    }
    uint32_t size = 0;
    // Sets a known current item, so the check after the searches can show that they left it alone.
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "STATV0", size), MCS_OK);
    for (const char* prefix : {"STAT", "CSTAT", "DCLIST", "STA", "TAT"}) {
        EXPECT_FALSE(mcs_has_numbered("main", prefix)) << prefix;
    }
    EXPECT_EQ(current_name(), "STATV0") << "the searches leave the current item";
    const struct {
        const char* name;
        int kind;
        const char* prefix;
    } members[] = {
        {"STAT0", MCS_KIND_LIST, "STAT"},      {"STAT9ZZZ", MCS_KIND_LIST, "STAT"},
        {"STAT37", MCS_KIND_MATRIX, "STAT"},   {"CSTAT12", MCS_KIND_LIST, "CSTAT"},
        {"DCLIST77", MCS_KIND_LIST, "DCLIST"}, {"STA5", MCS_KIND_LIST, "STA"},
    };
    // The several families of one search: a member of any of them counts.
    const char* const families[] = {"CSTAT", "STA", "DCLIST"};
    EXPECT_FALSE(mcs_has_numbered_any("main", families, 3));
    // Each member is created alone and deleted again, so every answer of true can come only from
    // that one item, and the false answers at the end of the pass prepare the next.
    for (const auto& m : members) {
        ASSERT_EQ(mcs_create_by_kind(m.kind, m.name, 4, nullptr), MCS_OK);
        EXPECT_TRUE(mcs_has_numbered("main", m.prefix)) << m.name;
        // "STAT" is not among the families, and "STAT0" must not count for "STA" either, since the
        // character after that prefix is a T. Comparing with a std::string compares the text; two
        // plain pointers would compare addresses.
        const bool in_families = m.prefix != std::string("STAT");
        EXPECT_EQ(mcs_has_numbered_any("main", families, 3), in_families) << m.name;
        EXPECT_EQ(mcs_has_numbered_any("main", families + 1, 1), m.prefix == std::string("STA"))
            << m.name;
        ASSERT_EQ(mcs_delete_by_kind(m.kind, m.name), MCS_OK);
        EXPECT_FALSE(mcs_has_numbered("main", m.prefix)) << m.name;
        EXPECT_FALSE(mcs_has_numbered_any("main", families, 3)) << m.name;
    }
    // False is a firm "no member". When the question can't be answered, for an unknown folder or
    // an empty prefix, the result is true, so a caller that skips work on false never skips it by
    // mistake.
    EXPECT_FALSE(mcs_has_numbered("@REV2", "STAT")) << "an empty folder";
    EXPECT_TRUE(mcs_has_numbered("NOFOLDER", "STAT")) << "unknown: the work is not skipped";
    EXPECT_TRUE(mcs_has_numbered("main", "")) << "unknown: the work is not skipped";
    EXPECT_FALSE(mcs_has_numbered_any("@REV2", families, 3)) << "an empty folder";
    EXPECT_TRUE(mcs_has_numbered_any("NOFOLDER", families, 3)) << "unknown";
    // One empty prefix is enough to make the whole answer true, even though "CSTAT" has no member
    // at this point.
    const char* const with_empty[] = {"CSTAT", ""};
    EXPECT_TRUE(mcs_has_numbered_any("main", with_empty, 2)) << "unknown";
}

TEST_F(McsItemsTest, StepWalksItemsOfTheCurrentKind) {
    for (const char* name : {"LIST 1", "LIST 2", "LIST 3"}) {
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, name, 4, nullptr), MCS_OK);
    }
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "LIST 15", 4, nullptr), MCS_OK);
    // The matrix created last is current until this find; stepping follows the kind of the current
    // item, so the walk must begin on a list.
    ASSERT_EQ(mcs_find_first_by_kind(MCS_KIND_LIST, nullptr, 1), MCS_OK);
    std::vector<std::string> seen{current_name()};
    while (mcs_step_current(1) == MCS_OK) seen.push_back(current_name());
    EXPECT_EQ(seen, (std::vector<std::string>{"LIST 1", "LIST 2", "LIST 3"}));
    EXPECT_EQ(mcs_step_current(1), MCS_NOT_FOUND);
    EXPECT_EQ(current_name(), "LIST 3") << "the end leaves the current item";
    // The failed step left "LIST 3" current, so stepping back works from there without a new find.
    EXPECT_EQ(mcs_step_current(-1), MCS_OK);
    EXPECT_EQ(current_name(), "LIST 2");

    // Named-folder items step among the items made through the folder operations.
    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "B", 4, nullptr), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "A", 4, nullptr), MCS_OK);
    // "A" was created last and is current. Steps follow the sorted names and not the order of
    // creation, so "B" comes after it.
    EXPECT_EQ(mcs_step_current(1), MCS_OK);
    EXPECT_EQ(current_name(), "B");

    mcs_current_clear();
    EXPECT_EQ(mcs_step_current(1), 0x57);
    // Storing to an alpha slot makes the slot current, and a slot has no neighbours to step to:
    // the answer is the same as with no current item.
    ASSERT_EQ(mcs_alpha_store(CalcValue{}, 'A'), MCS_OK);
    EXPECT_EQ(mcs_step_current(1), 0x57);
}

// --- Alpha slots as current items ---------------------------------------------------------------

TEST_F(McsItemsTest, AlphaSlotIsTheCurrentItem) {
    CalcValue ans{};
    // Every byte gets its own value, so a read from a wrong place would show.
    for (int i = 0; i < 24; ++i) ans.bytes[i] = static_cast<uint8_t>(0x10 + i);
    ASSERT_EQ(mcs_alpha_store(ans, ALPHA_CODE_ANS), MCS_OK);
    EXPECT_STREQ(mcs_current.folder, "main");
    EXPECT_EQ(mcs_current.kind, MCS_KIND_ALPHA);
    // The name of a slot is the single byte of its code.
    EXPECT_EQ(current_name(), "\xC0");

    uint8_t out[24] = {};
    EXPECT_EQ(mcs_read_current(0, 0, out), MCS_OK);
    EXPECT_EQ(std::memcmp(out, ans.bytes, 24), 0);
    // Positions count from 1 here too: 13 + 12 - 1 = 24 is the last byte of the slot, and starting
    // at 14 would need byte 25.
    EXPECT_EQ(mcs_read_current(13, 12, out), MCS_OK) << "bytes 13 to 24";
    EXPECT_EQ(mcs_read_current(14, 12, out), 0x1A);
    // Starts with a value no check expects, so a call that succeeded without setting the kind
    // would be noticed; zero could pass for the alpha kind.
    McsKind kind = 0xEE;
    uint32_t size = 0;
    EXPECT_EQ(mcs_current_type(kind, size), MCS_OK);
    EXPECT_EQ(kind, MCS_KIND_ALPHA);
    EXPECT_EQ(size, 24u);

    // An item of main named like the variable is not the variable.
    ASSERT_EQ(mcs_create_in_folder("main", "B", 4, "item"), MCS_OK);
    // Fetching makes the slot current, just as storing does. The name "B" now fits both the slot
    // and the item in main, and the three refused changes below must not fall through to the item.
    ASSERT_EQ(mcs_alpha_fetch(ans, 'B'), MCS_OK);
    EXPECT_EQ(mcs_write_current(4, "xxxx", 0), MCS_NOT_FOUND);
    EXPECT_EQ(mcs_insert_current(0, 4, "xxxx"), 0x55);
    EXPECT_EQ(mcs_cut_current(4, 0), 0x56);
    EXPECT_EQ(item("main", "B"), bytes_of("item"));

    ASSERT_EQ(mcs_alpha_store(ans, 'Q'), MCS_OK);
    EXPECT_EQ(mcs_alpha_store(ans, '1'), MCS_NOT_FOUND);
    EXPECT_EQ(current_name(), "Q") << "a code without a slot changes nothing";
    item_alpha_clear();
    EXPECT_EQ(current_name(), "\xCD");
}

// --- Delete -----------------------------------------------------------------------------------

TEST_F(McsItemsTest, DeleteByKindMatchesKindAndName) {
    for (const char* name : {"LIST 1", "LIST 2", "LIST 3"}) {
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, name, 4, nullptr), MCS_OK);
    }
    // The name exists, but as a list. The failed delete still clears the current item, unlike a
    // failed find or step.
    EXPECT_EQ(mcs_delete_by_kind(MCS_KIND_MATRIX, "LIST 1"), MCS_NOT_FOUND);
    EXPECT_EQ(current_name(), "(none)");
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 1", size), MCS_OK) << "nothing deleted";

    EXPECT_EQ(mcs_delete_by_kind(MCS_KIND_LIST, "LIST 1"), MCS_OK);
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "LIST 1", size), MCS_NOT_FOUND);
    EXPECT_EQ(mcs_delete_by_kind(MCS_KIND_LIST, "LIST 3"), MCS_OK);
    EXPECT_EQ(current_name(), "(none)") << "no item of the kind follows the last";
    EXPECT_EQ(mcs_delete_by_kind(MCS_KIND_ALPHA, "A"), 0x10);
    // An empty folder is plain "not found" for a delete, while the searches for a first item give
    // it an answer of its own.
    EXPECT_EQ(mcs_delete_by_kind(MCS_KIND_REV2, "CLIP"), MCS_NOT_FOUND) << "empty folder";
    expect_consistent();
}

TEST_F(McsItemsTest, DeleteInFolderAndClearFolder) {
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_EQ(mcs_create_in_folder("@APLWORK", name, 4, nullptr), MCS_OK);
    }
    // The name that stays current belongs to an item that no longer exists, so callers should not
    // take a current name as proof that there is something to read.
    EXPECT_EQ(mcs_delete_in_folder("@APLWORK", "A"), MCS_OK);
    EXPECT_EQ(current_name(), "A") << "items follow: the deleted name stays current";
    // "B" is still in the folder, but nothing follows "C", and the current item is not moved
    // backwards.
    EXPECT_EQ(mcs_delete_in_folder("@APLWORK", "C"), MCS_OK);
    EXPECT_EQ(current_name(), "(none)") << "the last of its folder";
    EXPECT_EQ(mcs_delete_in_folder("@APLWORK", "C"), MCS_NOT_FOUND);

    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "D", 8, nullptr), MCS_OK);
    const uint32_t before = free_room();
    EXPECT_EQ(mcs_clear_folder("@APLWORK"), MCS_OK);
    // "B" gives back 4 + 20 bytes and "D" 8 + 20: the entries are freed together with the data.
    EXPECT_EQ(free_room(), before + 4 + 20 + 8 + 20);
    EXPECT_EQ(current_name(), "(none)");
    EXPECT_EQ(mcs_clear_folder("@APLWORK"), 0x23);
    EXPECT_EQ(mcs_clear_folder("NOFOLDER"), MCS_NOT_FOUND);
    expect_consistent();
}

// --- Reset, usage, blocks -----------------------------------------------------------------------

TEST_F(McsItemsTest, ResetEmptiesEverything) {
    // Only the first two bytes are set, and those are the two that the sweep after the reset
    // checks for zero.
    CalcValue seven{};
    seven.bytes[0] = 0x10;
    seven.bytes[1] = 0x07;
    ASSERT_EQ(mcs_alpha_store(seven, 'A'), MCS_OK);
    ASSERT_EQ(mcs_alpha_store(seven, ALPHA_CODE_ANS), MCS_OK);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "LIST 1", 40, nullptr), MCS_OK);
    ASSERT_NE(mcs_block_alloc(100), MCS_HANDLE_NONE);
    // Puts a user folder into a slot that belongs to an application folder, so the reset has to
    // remove the newcomer as well as restore the old one.
    ASSERT_EQ(mcs_folder_delete("@RUNMAT"), 0);
    ASSERT_EQ(mcs_folder_create("USER", nullptr), 0);  // takes the freed slot 3

    mcs_reset();
    // The application folders are back in their own slots, the user folder is gone.
    for (const auto& [folder, slot] : {std::pair{"@RUNMAT", 3}, std::pair{"@STAT", 4},
                                       std::pair{"@T-RAX4", 17}, std::pair{"@FOLV", 102}}) {
        int index = 0;
        EXPECT_EQ(mcs_folder_find(folder, nullptr, &index), 0) << folder;
        EXPECT_EQ(index, slot) << folder;
    }
    EXPECT_NE(mcs_folder_find("USER", nullptr, nullptr), 0);
    char name[9];
    EXPECT_EQ(mcs_current_name(name), 0x50);
    EXPECT_EQ(mcs_current.last_core_code, 48);
    // Tries every possible code; those without a slot don't answer MCS_OK and are passed over.
    // Each successful fetch also makes its slot current, which is why the current item is cleared
    // again further down.
    for (int code = 0; code < 256; ++code) {
        CalcValue v;
        if (mcs_alpha_fetch(v, static_cast<uint8_t>(code)) == MCS_OK) {
            EXPECT_EQ(v.bytes[0], 0) << code;
            EXPECT_EQ(v.bytes[1], 0) << code;
        }
    }
    EXPECT_EQ(mcs_block_count(), 0);
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t free = 0;
    mcs_usage(total, used, free);
    // The three figures must agree: 61440 free and 2608 used make 64048. Other tests rest on the
    // free figure.
    EXPECT_EQ(total, 64048u);
    EXPECT_EQ(free, 61440u);
    EXPECT_EQ(used, 2608u);
    expect_consistent();

    mcs_current_clear();
    uint32_t size = 0;
    uint32_t data = 0;
    McsKind kind = 0;
    char buffer[8];
    // With nothing current, reading and writing answer 0x50, while insert and cut keep the codes
    // they also give for an alpha slot.
    EXPECT_EQ(mcs_current_data(size, data), 0x50);
    EXPECT_EQ(mcs_current_type(kind, size), 0x50);
    EXPECT_EQ(mcs_read_current(0, 0, buffer), 0x50);
    EXPECT_EQ(mcs_write_current(4, "abcd", 0), 0x50);
    EXPECT_EQ(mcs_insert_current(0, 4, "abcd"), 0x55);
    EXPECT_EQ(mcs_cut_current(4, 0), 0x56);
}

TEST_F(McsItemsTest, StoreBlockMakesAnItemAndFreesTheBlock) {
    const McsHandle h = mcs_block_alloc(70);
    ASSERT_NE(h, MCS_HANDLE_NONE);
    // Fills with 1 to 70, never zero, so the two padding bytes after the data stand out as zeros.
    for (int i = 0; i < 70; ++i) mcs_handle_data(h)[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(mcs_store_block(0, MCS_KIND_LIST, "LIST 9", h, nullptr), MCS_OK);
    // The store uses up the block: its handle no longer points to one, and the caller must not
    // free or use it again.
    EXPECT_EQ(mcs_pointer_where(h), MCS_WHERE_ELSEWHERE);
    EXPECT_EQ(current_name(), "LIST 9");
    Bytes got = item("main", "LIST 9");
    ASSERT_EQ(got.size(), 72u);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(got[i], i + 1);
    EXPECT_EQ(got[70], 0);
    EXPECT_EQ(got[71], 0);

    // Behind a head, over the existing item.
    const McsHandle h2 = mcs_block_alloc(24);
    std::memset(mcs_handle_data(h2), 0x5A, 24);
    Bytes head(16, 0xE1);
    // The existing 72-byte item is replaced, not extended: the new size is 16 + 24 = 40 and
    // nothing of the old content remains.
    EXPECT_EQ(mcs_store_block(16, MCS_KIND_LIST, "LIST 9", h2, head.data()), MCS_OK);
    got = item("main", "LIST 9");
    Bytes want(16, 0xE1);
    want.resize(40, 0x5A);
    EXPECT_EQ(got, want);

    // A head whose length is no multiple of 4: the block follows it directly.
    const McsHandle h3 = mcs_block_alloc(5);
    std::memcpy(mcs_handle_data(h3), "12345", 5);
    // 3 + 5 = 8 fills the item without padding. Rounding the head on its own would put a gap
    // between "abc" and "12345".
    EXPECT_EQ(mcs_store_block(3, MCS_KIND_MATRIX, "MAT Z", h3, "abc"), MCS_OK);
    EXPECT_EQ(item("main", "MAT Z"), bytes_of("abc12345"));
    EXPECT_EQ(mcs_block_count(), 0);
    expect_consistent();
}

TEST_F(McsItemsTest, StoreBlockRefusalsStillFreeTheBlock) {
    const uint32_t before = free_room();
    struct Case {
        size_t block;
        int kind;
        uint8_t answer;
    };
    // In all three the block itself can be allocated, even with 70000 or 0 bytes, so the refusal
    // comes from the store: too large for the room, a kind that can't be created, and a total size
    // of 0.
    const Case cases[] = {
        {70000, MCS_KIND_LIST, 0x30},  // larger than main memory
        {40, MCS_KIND_ALPHA, 0x10},
        {0, MCS_KIND_LIST, 0x13},
    };
    for (const Case& c : cases) {
        const McsHandle h = mcs_block_alloc(c.block);
        ASSERT_NE(h, MCS_HANDLE_NONE);
        EXPECT_EQ(mcs_store_block(0, c.kind, "LIST 9", h, nullptr), c.answer) << c.block;
        // Refused or not, the store takes the block over, so the caller has nothing left to free.
        EXPECT_EQ(mcs_pointer_where(h), MCS_WHERE_ELSEWHERE) << c.block;
    }
    // A handle with no block behind it is refused and changes nothing.
    EXPECT_EQ(mcs_store_block(0, MCS_KIND_LIST, "LIST 9", 77, nullptr), MCS_NOT_FOUND);
    EXPECT_EQ(free_room(), before);
    // An absolute zero works here because SetUp emptied the heap; a block left behind by one of
    // the refusals would show up in this total.
    EXPECT_EQ(heap_total(), 0u);
}

}  // namespace
