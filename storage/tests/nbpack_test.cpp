// Notebook packing: the byte image of a notebook file, round trips that give every packed folder
// back byte for byte, the folder lists of the modes, the files that are refused without any
// change to main memory, a missing file as a fresh document, older versions, and the sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/busy.h"
#include "storage/alpha.h"
#include "storage/files/be_bytes.h"
#include "storage/files/progress_popup.h"
#include "storage/fuzz/byte_image.h"
#include "storage/graph/graph_memories.h"
#include "storage/graph/graph_vwin.h"
#include "storage/matrix_items.h"
#include "storage/mcs_folders.h"
#include "storage/memfile/memfile_fixup.h"
#include "storage/memfile/setup_snapshot.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/tests/item_test_support.h"
#include "storage/tests/memfile_fixture.h"
#include "testsupport/numbers.h"

namespace {

using item_test::Bytes;
using item_test::real;

// The top byte of a line entry is the line's type and the low 24 bits are the offset of its record
// from the start of the document, so an entry is built by or-ing the two: TEXT_LINE | 24 is
// 0x81000018.
constexpr uint32_t TITLE_LINE = 0x07000000;
constexpr uint32_t TEXT_LINE = 0x81000000;
constexpr uint32_t PICTURE_LINE = 0x08000000;

// Stores the word in the machine's own byte order, the order documents have in main memory;
// notebook files hold the same words big-endian. The caller must keep at + 4 within b, as nothing
// here checks it.
void put32(Bytes& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A notebook document: the title "NB", a text line "HI" and a picture line reading pict (a
// storage path), in main memory's order. Records start at 20; the picture's at 28.
Bytes document(const std::string& pict) {
    // The head takes 20 bytes: the line count, three line entries and an end word, which stays 0
    // in memory. "NB" at 20 and "HI" at 24 each fill four bytes with zero padding, and the picture
    // record runs from 28 to the end, 584 bytes in all.
    Bytes d(28 + 556, 0);
    put32(d, 0, 3);
    put32(d, 4, TITLE_LINE | 20);
    put32(d, 8, TEXT_LINE | 24);
    put32(d, 12, PICTURE_LINE | 28);
    std::memcpy(d.data() + 20, "NB", 2);
    std::memcpy(d.data() + 24, "HI", 2);
    // Each character becomes a 16-bit unit by writing its low byte and leaving the high byte 0.
    // The path has to end before byte 546 of the record, where the width starts: with its closing
    // zero unit there is room for 272 characters.
    for (size_t i = 0; i < pict.size(); ++i) d[28 + 2 * i] = static_cast<uint8_t>(pict[i]);
    d[28 + 546] = 0x80;  // width 384, height 216
    d[28 + 547] = 0x01;
    d[28 + 548] = 216;
    d[28 + 552] = 1;
    d[28 + 553] = 1;
    return d;
}

// The raw bytes of a folder (directory and data) with its count, flags and reserved byte.
struct FolderImage {
    Bytes bytes;
    uint16_t count = 0;
    uint8_t flags = 0;
    // Compares contents and not position, so a folder that was moved within main memory still
    // equals its earlier image. Two images of missing folders are equal too.
    bool operator==(const FolderImage&) const = default;
};

// Copies the bytes out, so the image outlives a reset of main memory. A missing folder gives the
// empty image with count 0, the same count an empty folder has; a test that must tell the two
// apart asks mcs_folder_find as well.
FolderImage folder_image(const char* name) {
    McsFolderEntry* folder = nullptr;
    FolderImage image;
    if (mcs_folder_find(name, &folder, nullptr) != 0) return image;
    const uint32_t n = mcs_folder_extent(name);
    const uint8_t* at = mcs_at(folder->dir_pos);
    image.bytes.assign(at, at + n);
    image.count = folder->count;
    image.flags = folder->flags;
    return image;
}

// Adds notebook contents to the memory-file fixture. The tests follow one pattern: fill main
// memory, take images of its folders, store, clear or alter memory, restore, then compare the
// images.
class NbpackTest : public MemfileFolderTest {
  protected:
    // Main memory as a notebook session leaves it: a document, items in main, in an
    // application folder and in a user folder, settings and alpha variables.
    void fill() {
        // Only the path of the picture goes into the document. A test that needs the picture's
        // bytes in the notebook file puts PIC.jq3 on the storage memory itself, before it stores.
        // A failed ASSERT in here ends this function only, not the test that called it.
        const Bytes doc = document("\\\\fls0\\PIC.jq3");
        ASSERT_EQ(
            mcs_item_write("@FOLV", "FOLV1", 0x4E, static_cast<uint32_t>(doc.size()), doc.data()),
            0);
        ASSERT_EQ(item_matrix_create('A', 2, 3, 1), MCS_OK);
        const char text[] = "HELLO";
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "STR1", sizeof text, text), MCS_OK);
        ASSERT_EQ(mcs_item_write("@RUNMAT", "REPLAY", 0xD4, 4, "\1\2\3\4"), 0);
        ASSERT_EQ(mcs_folder_create("MYFOLDER", nullptr), 0);
        ASSERT_EQ(mcs_item_write("MYFOLDER", "NOTES", 0xD4, 8, "ABCDEFGH"), 0);
        mcs_alpha_slot_set(0, real(42));
        // Any value but 1 would do: 1 is what a fresh document gets, so a 3 after a restore can
        // only have come from the stored settings.
        system_state.list_file = 3;
    }

    // The path lives in one static object that the next call replaces, so a returned pointer is
    // good only until then. Two calls within one expression would end up sharing the same path.
    static const FlsChar* nb(const char* name) {
        static FlsWidePath path;
        path = FlsWidePath(std::string("\\\\fls0\\") + name);
        return path.c_str();
    }

    // Main memory after a restart: the fixed folders and the application folders only.
    static void clear_memory() {
        // Storage files are left alone, so whatever a later restore brings back must come from the
        // file and not from leftovers in memory.
        mcs_reset();
        system_state_reset();
    }
};

}  // namespace

// Slot numbers are part of what is kept: a new folder takes the first free slot after the
// application folders, 18, even though @FOLV sits far above at 102. A further application folder
// in the low range would move that number.
TEST_F(NbpackTest, AppFoldersTakeTheirSlots) {
    int index = 0;
    ASSERT_EQ(mcs_folder_find("@RUNMAT", nullptr, &index), 0);
    EXPECT_EQ(index, 3);
    ASSERT_EQ(mcs_folder_find("@T-RAX4", nullptr, &index), 0);
    EXPECT_EQ(index, 17);
    ASSERT_EQ(mcs_folder_find("@FOLV", nullptr, &index), 0);
    EXPECT_EQ(index, 102);
    nbpack_create_app_folders();  // a second call makes nothing new
    ASSERT_EQ(mcs_folder_create("LATER", &index), 0);
    EXPECT_EQ(index, 18);
}

// What the lists leave out matters as much as what they hold. @REV2 and @APLWORK are in none of
// them, @REV1 and @FOLV only in the file's, and an application folder without items, such as
// @T-RAX4 here, is not listed either. The order is checked too, with main last.
TEST_F(NbpackTest, FolderListsOfTheModes) {
    fill();
    ASSERT_EQ(mcs_item_write("@REV1", "R", 0xD4, 4, "abcd"), 0);
    ASSERT_EQ(mcs_item_write("@REV2", "R", 0xD4, 4, "abcd"), 0);
    ASSERT_EQ(mcs_item_write("system", "S", 0xD4, 4, "abcd"), 0);
    ASSERT_EQ(mcs_item_write("@APLWORK", "W", 0xD4, 4, "abcd"), 0);
    // Returns the names in the order nbpack_folder_list gives them, so the comparisons below fix
    // the order as well as the choice of folders.
    const auto names = [](NbpackMode mode) {
        NbpackFolderName list[NBPACK_MAX_FOLDERS];
        std::vector<std::string> out;
        const int n = nbpack_folder_list(mode, list);
        for (int i = 0; i < n; ++i) out.emplace_back(list[i].text);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(NBPACK_MODE_FILE),
              (V{"system", "@REV1", "@FOLV", "MYFOLDER", "@RUNMAT", "main"}));
    EXPECT_EQ(names(NBPACK_MODE_STRIP), (V{"system", "MYFOLDER", "@RUNMAT", "main"}));
    EXPECT_EQ(names(NBPACK_MODE_EDIT), names(NBPACK_MODE_STRIP));
}

// The images are taken before the store and compared twice: right after it, to show that saving
// leaves memory as it was, and after the restore. The first comparison matters because the file's
// form of the document differs from memory's in byte order and end word, so a conversion done in
// place has to be undone.
TEST_F(NbpackTest, FileRoundTripGivesEveryFolderBackByteForByte) {
    fill();
    put("PIC.jq3", "picture bytes");
    const FolderImage main_before = folder_image("main");
    const FolderImage runmat_before = folder_image("@RUNMAT");
    const FolderImage mine_before = folder_image("MYFOLDER");
    const FolderImage folv_before = folder_image("@FOLV");
    ASSERT_EQ(nbpack_store(nb("NOTE.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_OK);
    EXPECT_EQ(folder_image("@FOLV"), folv_before) << "saving changed the document";
    EXPECT_EQ(folder_image("main"), main_before) << "saving changed main memory";

    clear_memory();
    // An item that is not in the file. Main must equal its old image afterwards, so restoring has
    // to replace the folder and not merge into it.
    ASSERT_EQ(mcs_item_write("main", "OTHER", 0xD4, 4, "zzzz"), 0);
    ASSERT_EQ(nbpack_restore(nb("NOTE.jn3"), NBPACK_MODE_FILE, 0), NBPACK_OK);
    EXPECT_EQ(folder_image("main"), main_before);
    EXPECT_EQ(folder_image("@RUNMAT"), runmat_before);
    EXPECT_EQ(folder_image("MYFOLDER"), mine_before);
    // The document comes back with its end word 0, as every walk over its lines expects.
    EXPECT_EQ(folder_image("@FOLV"), folv_before);
    EXPECT_EQ(mcs_alpha_slot_value(0).bytes[1], real(42).bytes[1]);
    EXPECT_EQ(system_state.list_file, 3);
    int index = 0;
    ASSERT_EQ(mcs_folder_find("@T-RAX4", nullptr, &index), 0);
    EXPECT_EQ(index, 17) << "the application folders keep their slots";
}

// Offsets in the file: a 32-byte header with its bits inverted, a 16-byte record head at 32, the
// settings snapshot at 48, the folder records behind it, and last the raw picture files. The
// numbers below are written out by hand and not taken from the packing code, so a change of the
// format shows up here.
TEST_F(NbpackTest, FileByteImage) {
    fill();
    put("PIC.jq3", "PIXELS");
    ASSERT_EQ(nbpack_store(nb("NOTE.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_OK);
    const Bytes file = bytes("NOTE.jn3");
    ASSERT_GT(file.size(), 48u);

    // The header is stored as the complement of its bytes, so it is inverted once before its
    // fields are read. Its length at 16 counts the whole file, pictures included.
    Bytes header(file.begin(), file.begin() + 32);
    for (uint8_t& b : header) b = static_cast<uint8_t>(~b);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "XFERBLOK");
    EXPECT_EQ(header[8], 'I');
    EXPECT_EQ(be_get32(&header[16]), file.size());

    const uint8_t* record = &file[32];
    // This total counts from the start of the file, the 32-byte header included, but stops before
    // the pictures. With the six bytes of "PIXELS" it gives the file size, whereas the header's
    // length already has them in.
    const uint32_t total = be_get32(record);
    const uint32_t snapshot = be_get32(record + 4);
    EXPECT_EQ(total + 6, file.size()) << "the picture file follows the block";
    EXPECT_EQ(Bytes(file.end() - 6, file.end()), Bytes({'P', 'I', 'X', 'E', 'L', 'S'}));
    EXPECT_EQ(be_get16(record + 8), 4);  // @FOLV, MYFOLDER, @RUNMAT, main
    EXPECT_EQ(be_get16(record + 10), 1024);
    EXPECT_EQ(Bytes(record + 12, record + 14), Bytes({0x03, 0x80}));
    EXPECT_EQ(be_get16(record + 14), memfile_region_format_word());

    // The first folder record: "@FOLV" with the document, its words big-endian and its end
    // word holding the document's size.
    const uint8_t* folder = record + 16 + snapshot;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder)), "@FOLV");
    EXPECT_EQ(be_get16(folder + 10), 1);
    // The folder's size is its directory plus its data: one entry of 20 bytes and the 584 bytes of
    // the document.
    EXPECT_EQ(be_get32(folder + 12), 20u + 584u);
    const uint8_t* entry = folder + 16;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry)), "FOLV1");
    // Data positions count from the start of the directory, so the first item of a folder with one
    // entry lies at 20.
    EXPECT_EQ(be_get32(entry + 8), 20u);
    EXPECT_EQ(be_get32(entry + 12), 584u);
    const uint8_t* doc = folder + 16 + 20;
    EXPECT_EQ(be_get32(doc), 3u);
    EXPECT_EQ(be_get32(doc + 4), TITLE_LINE | 20);
    EXPECT_EQ(be_get32(doc + 12), PICTURE_LINE | 28);
    // In memory this word is 0. The file holds the document's size here, and restoring has to
    // clear it again.
    EXPECT_EQ(be_get32(doc + 16), 584u);
    // Text is not swapped: the letters stand in reading order, although the words before them are
    // big-endian.
    EXPECT_EQ(Bytes(doc + 20, doc + 28), Bytes({'N', 'B', 0, 0, 'H', 'I', 0, 0}));
    // The picture's path keeps its 16-bit characters as memory holds them.
    EXPECT_EQ(Bytes(doc + 28, doc + 32), Bytes({'\\', 0, '\\', 0}));
    // Number fields inside the picture record are converted, unlike its path: the width lies as 80
    // 01 in memory and as 01 80 in the file.
    EXPECT_EQ(be_get16(doc + 28 + 546), 384);
}

// The fourth argument asks for the size alone, with no buffer to pack into. The answer has to
// equal the length of the file that is written afterwards, with the ten picture bytes, so the
// picture must exist before the question is asked.
TEST_F(NbpackTest, SizeOnlyAnswersTheFileSize) {
    fill();
    put("PIC.jq3", "0123456789");
    const int32_t size = nbpack_save(nullptr, NBPACK_MODE_FILE, nb("NOTE.jn3"), 1, 0);
    // Checked before the store below, which creates the very file that must not exist yet.
    EXPECT_FALSE(std::filesystem::exists(pc("NOTE.jn3")));
    ASSERT_EQ(nbpack_store(nb("NOTE.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_OK);
    EXPECT_EQ(static_cast<uint64_t>(size), bytes("NOTE.jn3").size());
}

// The extension of the target chooses the version: .jn1 gives 256, .jn2 gives 512 and .jn3 gives
// 1024. Each round stores what the round before restored, so a loss in one version also shows in
// the next.
TEST_F(NbpackTest, OlderExtensionsWriteOlderVersions) {
    fill();
    for (const auto& [name, version] :
         {std::pair{"OLD.jn2", 512}, std::pair{"OLDER.jn1", 256}, std::pair{"NEW.jn3", 1024}}) {
        ASSERT_EQ(nbpack_store(nb(name), NBPACK_MODE_FILE, nullptr, 0), NBPACK_OK) << name;
        const Bytes file = bytes(name);
        // The version is the 16-bit word at 10 in the record head, thus at 32 + 10 = 42 in the
        // file.
        EXPECT_EQ(be_get16(&file[42]), version) << name;
        if (version != 1024) {
            // Older versions have the letters "Pack" in the four bytes where version 1024 keeps
            // two fixed bytes and the region format word.
            EXPECT_EQ(std::string(file.begin() + 44, file.begin() + 48), "Pack") << name;
        }
        clear_memory();
        ASSERT_EQ(nbpack_restore(nb(name), NBPACK_MODE_FILE, 0), NBPACK_OK) << name;
        EXPECT_EQ(system_state.list_file, 3) << name;
    }
}

// Each case changes one thing in a good file, so its code can be put down to that change.
// Comparing the folder images after every attempt shows that a file is checked before main memory
// is touched.
TEST_F(NbpackTest, RefusedFilesChangeNothing) {
    fill();
    ASSERT_EQ(nbpack_store(nb("GOOD.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_OK);
    const Bytes good = bytes("GOOD.jn3");
    // Works on a fresh copy of the good file each time, so the changes do not add up from case to
    // case.
    const auto damaged = [&](auto change) {
        Bytes b = good;
        change(b);
        return std::string(b.begin(), b.end());
    };
    // The offset of the first directory entry of the first folder record.
    const size_t folders = 48 + be_get32(&good[36]);
    const struct {
        const char* what;
        std::string bytes;
        int code;
    } cases[] = {
        {"version 1025", damaged([](Bytes& b) { be_put16(&b[42], 1025); }), NBPACK_NEWER_FILE},
        {"no magic", damaged([](Bytes& b) { b[0] = static_cast<uint8_t>(~'Y'); }),
         NBPACK_NOT_NOTEBOOK},
        {"memory-file type", damaged([](Bytes& b) { b[8] = static_cast<uint8_t>(~'u'); }),
         NBPACK_NOT_NOTEBOOK},
        {"truncated", std::string(good.begin(), good.end() - 40), NBPACK_NOT_NOTEBOOK},
        {"header only", std::string(good.begin(), good.begin() + 40), NBPACK_NOT_NOTEBOOK},
        {"total beyond the file", damaged([](Bytes& b) { be_put32(&b[32], 1u << 20); }),
         NBPACK_NOT_NOTEBOOK},
        {"item past its folder", damaged([&](Bytes& b) { be_put32(&b[folders + 16 + 12], 4096); }),
         NBPACK_NOT_NOTEBOOK},
        {"items out of their chain", damaged([&](Bytes& b) { be_put32(&b[folders + 16 + 8], 24); }),
         NBPACK_NOT_NOTEBOOK},
    };
    const FolderImage main_before = folder_image("main");
    const FolderImage folv_before = folder_image("@FOLV");
    for (const auto& c : cases) {
        put("BAD.jn3", c.bytes);
        EXPECT_EQ(nbpack_restore(nb("BAD.jn3"), NBPACK_MODE_FILE, 0), c.code) << c.what;
        EXPECT_EQ(folder_image("main"), main_before) << c.what;
        EXPECT_EQ(folder_image("@FOLV"), folv_before) << c.what;
        EXPECT_EQ(mcs_check(nullptr), 0) << c.what;
    }
}

// A missing file is a success and not an error: settings, alpha variables and folders go back to
// the start state. That is why the folder find at the end must fail for the user folder and
// succeed for the application folder.
TEST_F(NbpackTest, MissingFileGivesAFreshDocument) {
    fill();
    system_state.list_file = 3;
    ASSERT_EQ(nbpack_restore(nb("NONE.jn3"), NBPACK_MODE_FILE, 0), NBPACK_OK);
    EXPECT_EQ(system_state.list_file, 1);
    EXPECT_EQ(mcs_alpha_slot_value(0).bytes[1], CalcValue{}.bytes[1]);
    EXPECT_EQ(folder_image("main").count, 0);
    EXPECT_EQ(folder_image("@FOLV").count, 0);
    EXPECT_NE(mcs_folder_find("MYFOLDER", nullptr, nullptr), 0) << "user folders go";
    EXPECT_EQ(mcs_folder_find("@RUNMAT", nullptr, nullptr), 0) << "application folders stay";
}

// The simultaneous result is checked on both sides of the clearing: storing must not take it out
// of memory, and the file must hold it too. A return of 0 from item_matrix_dims means the matrix
// was found.
TEST_F(NbpackTest, SimultaneousResultStaysInMemory) {
    ASSERT_EQ(item_matrix_create(ITEM_MATRIX_SIMLRSLT, 2, 3, ITEM_MATRIX), ITEM_MATRIX_OK);
    ASSERT_EQ(nbpack_store(nb("S.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_OK);
    uint16_t rows = 0;
    uint16_t columns = 0;
    EXPECT_EQ(item_matrix_dims(ITEM_MATRIX_SIMLRSLT, rows, columns, ITEM_MATRIX), 0) << "kept";
    clear_memory();
    ASSERT_EQ(nbpack_restore(nb("S.jn3"), NBPACK_MODE_FILE, 0), NBPACK_OK);
    EXPECT_EQ(item_matrix_dims(ITEM_MATRIX_SIMLRSLT, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
}

// ---- Strips, the editing state and the work file --------------------------------------------

namespace {

constexpr uint32_t STRIP_LINE = 0x06000000;
// The strip's record starts at 24 and its data word lies 24 bytes into it, so 24 + 24 = 48. A
// packed state is inserted right behind that word, at 52, and pushes the text record there further
// back.
constexpr uint32_t STRIP_DATA = 48;  // the strip's data word in strip_document()

// The title "NB", a strip of GRAPH (its data word 0: never packed) and a text line "HI".
Bytes strip_document() {
    Bytes d(56, 0);
    put32(d, 0, 3);
    put32(d, 4, TITLE_LINE | 20);
    put32(d, 8, STRIP_LINE | 24);
    put32(d, 12, TEXT_LINE | 52);
    std::memcpy(d.data() + 20, "NB", 2);
    // Byte 11 of the strip's record is the converted mark. Set to 1, it keeps a restore from
    // dividing the window dots; the conversion test clears it.
    d[24 + 11] = 1;
    std::memcpy(d.data() + 24 + 16, "GRAPH", 5);
    std::memcpy(d.data() + 52, "HI", 2);
    return d;
}

// The line-document layer's part, for the document above with line 1 open.
int32_t test_strip_data_offset() {
    // Answers -1 when there is no document to look in; otherwise the offset is fixed, as the test
    // document has just one strip.
    return mcs_item_find("@FOLV", "FOLV1", nullptr, nullptr, nullptr, nullptr) == 0
               ? static_cast<int32_t>(STRIP_DATA)
               : -1;
}

// Only the entry at 12, the text line, points behind the strip, so it alone moves. A negative
// delta works through unsigned wrap-around, and the type byte stays intact as long as the offset
// fits 24 bits: 0x81000034 plus 100 is 0x81000098.
void test_offsets_shift(int32_t delta) {
    uint32_t entry = 0;
    ASSERT_EQ(mcs_notebook_read_bytes("FOLV1", 12, 4, &entry), 0);
    entry += static_cast<uint32_t>(delta);
    ASSERT_EQ(mcs_item_overwrite_bytes("@FOLV", "FOLV1", 12, 4, &entry), 0);
}

// The count is of the folder and not of this item; it keeps item_bytes from being asked for an
// item in an empty or missing @FOLV.
Bytes folv1() {
    return folder_image("@FOLV").count == 0 ? Bytes() : item_test::item_bytes("FOLV1", "@FOLV");
}

// Reads in the machine's own byte order, for documents in main memory; file contents go through
// the be_get functions instead. Copying the bytes avoids any need for alignment, but at + 4 must
// lie within b.
uint32_t word_at(const Bytes& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

class NbpackStripTest : public NbpackTest {
  protected:
    // The strip mode on the test's open strip.
    static int store_strip() { return nbpack_store_strip(kStrip); }
    static int restore_strip() { return nbpack_restore_strip(kStrip); }
    // Packing changes the length of the document in the middle, so it needs two things from
    // whoever holds the open line: where the strip's data word is, and a way to move the entries
    // behind it by the bytes put in or taken out.
    static constexpr NbpackStrip kStrip{test_strip_data_offset, test_offsets_shift};

    void fill_strip_session() {
        const Bytes doc = strip_document();
        ASSERT_EQ(
            mcs_item_write("@FOLV", "FOLV1", 0x4E, static_cast<uint32_t>(doc.size()), doc.data()),
            0);
        ASSERT_EQ(item_matrix_create('A', 2, 3, 1), MCS_OK);
        ASSERT_EQ(mcs_item_write("@RUNMAT", "REPLAY", 0xD4, 4, "\1\2\3\4"), 0);
        ASSERT_EQ(mcs_folder_create("MYFOLDER", nullptr), 0);
        ASSERT_EQ(mcs_item_write("MYFOLDER", "NOTES", 0xD4, 8, "ABCDEFGH"), 0);
        mcs_alpha_slot_set(0, real(42));
        system_state.list_file = 3;
    }
};

}  // namespace

TEST_F(NbpackStripTest, FirstUnpackingMarksTheStrip) {
    fill_strip_session();
    ASSERT_EQ(restore_strip(), NBPACK_OK);
    // A data word of 0 means the strip has no state of its own yet. Unpacking it writes this mark
    // in place, so the document keeps its size.
    EXPECT_EQ(word_at(folv1(), STRIP_DATA), 0xABCDEF89u);
    EXPECT_EQ(folv1().size(), strip_document().size());
    EXPECT_EQ(system_state.list_file, 1) << "a new strip starts from the default settings";
    EXPECT_EQ(mcs_alpha_slot_value(0).bytes[1], CalcValue{}.bytes[1]);
    EXPECT_EQ(folder_image("main").count, 0) << "the strip's folders start empty";
}

TEST_F(NbpackStripTest, StripRoundTripKeepsTheFoldersAndTheLinesBehind) {
    fill_strip_session();
    // The bytes of 0xABCDEF89 in memory's order. Writing the mark by hand makes the strip look
    // opened while the folders keep their contents; a first restore would have emptied them.
    ASSERT_EQ(mcs_item_overwrite_bytes("@FOLV", "FOLV1", STRIP_DATA, 4, "\x89\xEF\xCD\xAB"), 0);
    const Bytes doc_before = folv1();
    const FolderImage main_before = folder_image("main");
    const FolderImage mine_before = folder_image("MYFOLDER");
    ASSERT_EQ(store_strip(), NBPACK_OK);
    const Bytes doc = folv1();
    // The packed block starts right behind the data word, and its first word is its own length,
    // which is exactly how much the document grows.
    const uint32_t total = word_at(doc, STRIP_DATA + 4);
    EXPECT_EQ(doc.size(), doc_before.size() + total);
    EXPECT_EQ(word_at(doc, 12), TEXT_LINE | (52 + total)) << "the line behind the strip moved";
    EXPECT_EQ(Bytes(doc.end() - 4, doc.end()), Bytes({'H', 'I', 0, 0}));
    // Storing a strip hands its folders over to the document: main is left empty and the user
    // folder is gone, unlike storing a file, which leaves memory as it was.
    EXPECT_EQ(folder_image("main").count, 0);
    EXPECT_NE(mcs_folder_find("MYFOLDER", nullptr, nullptr), 0);

    // A notebook file carries the packed strip inside the document.
    ASSERT_EQ(nbpack_store(nb("S.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_OK);
    clear_memory();
    ASSERT_EQ(nbpack_restore(nb("S.jn3"), NBPACK_MODE_FILE, 0), NBPACK_OK);
    EXPECT_EQ(folv1(), doc);

    // Unpacking takes the block out again, so the document shrinks to its former bytes, with the
    // mark still in the data word and the text line back at 52.
    ASSERT_EQ(restore_strip(), NBPACK_OK);
    EXPECT_EQ(folv1(), doc_before);
    EXPECT_EQ(folder_image("main"), main_before);
    EXPECT_EQ(folder_image("MYFOLDER"), mine_before);
    EXPECT_EQ(system_state.list_file, 3);
}

// A strip packed before its record carried the converted mark: the dot values of every window
// are divided by 3 once, the graph and dynamic-graph memories go, and the mark is set; the next
// unpacking changes nothing.
TEST_F(NbpackStripTest, OlderStripsConvertTheirWindowsOnce) {
    fill_strip_session();
    ASSERT_EQ(mcs_item_overwrite_bytes("@FOLV", "FOLV1", STRIP_DATA, 4, "\x89\xEF\xCD\xAB"), 0);
    // Clears the converted mark, which makes this a strip from before the conversion.
    ASSERT_EQ(mcs_item_overwrite_bytes("@FOLV", "FOLV1", 24 + 11, 1, "\0"), 0);
    // The names test the choice of what is deleted: GMEMX and D_OTHER only resemble the graph and
    // dynamic-graph memories and have to survive.
    for (const char* name : {"GMEM1", "GMEM20", "GMEMX"})
        ASSERT_EQ(mcs_item_write("@GRAPH", name, 0xD4, 4, "gmem"), 0);
    for (const char* name : {"D_MEM", "D_MEMG", "D_OTHER"})
        ASSERT_EQ(mcs_item_write("@DYNA", name, 0xD4, 4, "dyna"), 0);
    // Windows of 37.8 and -378 across, their dots three times the present ones.
    VWindow main_window{};
    main_window.value[VWIN_XMIN] = testnum::num("-6.3");
    main_window.value[VWIN_XMAX] = testnum::num("31.5");
    main_window.value[VWIN_XDOT] = testnum::num("0.3");
    // Deliberately not the exact quotient: 37.8 / 62 is about 0.61. The expected 0.2 therefore
    // shows that the stored value is divided by 3, as working it out anew from the width would
    // give about 0.203. The -9 of the memory below does the same, ending as -3 and not near -2.03.
    main_window.value[VWIN_XDOT_HALF] = testnum::num("0.6");
    VWindow memory6{};
    memory6.value[VWIN_XMAX] = testnum::num("-378");
    memory6.value[VWIN_XDOT] = testnum::num("-3");
    memory6.value[VWIN_XDOT_HALF] = testnum::num("-9");
    ASSERT_EQ(graph_vwin_write(main_window), 0);
    ASSERT_EQ(graph_vmem_write(memory6, 6), 0);
    (void)mcs_delete_by_kind(MCS_KIND_LIST, "VWINR");  // the right-hand window stays missing

    ASSERT_EQ(store_strip(), NBPACK_OK);
    ASSERT_EQ(restore_strip(), NBPACK_OK);
    const auto hex = [](const BcdNumber& x) { return testnum::hex(&x, sizeof x); };
    VWindow converted{};
    ASSERT_EQ(graph_vwin_read(converted), 0);
    EXPECT_EQ(hex(converted.value[VWIN_XMIN]), hex(testnum::num("-6.3")));
    EXPECT_EQ(hex(converted.value[VWIN_XDOT]), hex(testnum::num("0.1")));
    EXPECT_EQ(hex(converted.value[VWIN_XDOT_HALF]), hex(testnum::num("0.2")));
    VWindow memory{};
    ASSERT_EQ(graph_vmem_read(6, memory), 0);
    EXPECT_EQ(hex(memory.value[VWIN_XDOT]), hex(testnum::num("-1")));
    EXPECT_EQ(hex(memory.value[VWIN_XDOT_HALF]), hex(testnum::num("-3")));
    VWindow right{};
    EXPECT_NE(graph_vwinr_read(right), 0) << "a missing record stays missing";
    const auto exists = [](const char* folder, const char* name) {
        return mcs_item_find(folder, name, nullptr, nullptr, nullptr, nullptr) == 0;
    };
    for (const char* name : {"GMEM1", "GMEM20"}) EXPECT_FALSE(exists("@GRAPH", name)) << name;
    for (const char* name : {"D_MEM", "D_MEMG"}) EXPECT_FALSE(exists("@DYNA", name)) << name;
    EXPECT_TRUE(exists("@GRAPH", "GMEMX"));
    EXPECT_TRUE(exists("@DYNA", "D_OTHER"));
    EXPECT_EQ(folv1()[24 + 11], 1) << "the strip carries the converted mark";

    // A second round with the mark now set. The new graph memory must stay and the dot must remain
    // 0.1; a repeated conversion would delete the one and divide the other again.
    ASSERT_EQ(mcs_item_write("@GRAPH", "GMEM1", 0xD4, 4, "gmem"), 0);
    ASSERT_EQ(store_strip(), NBPACK_OK);
    ASSERT_EQ(restore_strip(), NBPACK_OK);
    ASSERT_EQ(graph_vwin_read(converted), 0);
    EXPECT_EQ(hex(converted.value[VWIN_XDOT]), hex(testnum::num("0.1")));
    EXPECT_TRUE(exists("@GRAPH", "GMEM1"));
}

// The general entry points have no callbacks to find or move the open strip, so strip mode fails
// through them, and it must do so before the folders are packed away.
TEST_F(NbpackStripTest, WithoutTheLineDocumentLayerStripsFail) {
    fill_strip_session();
    const FolderImage main_before = folder_image("main");
    EXPECT_EQ(nbpack_store(nullptr, NBPACK_MODE_STRIP, nullptr, 0), NBPACK_FAILED);
    EXPECT_EQ(nbpack_restore(nullptr, NBPACK_MODE_STRIP, 0), NBPACK_FAILED);
    EXPECT_EQ(folder_image("main"), main_before);
}

TEST_F(NbpackStripTest, EditingStateParksInItsItem) {
    fill_strip_session();
    const FolderImage main_before = folder_image("main");
    const FolderImage mine_before = folder_image("MYFOLDER");
    ASSERT_EQ(nbpack_store_default(NBPACK_MODE_EDIT), NBPACK_OK);
    EXPECT_EQ(folder_image("main").count, 0);
    uint32_t size = 0;
    ASSERT_EQ(mcs_item_find("@FOLV", "PACKDUMY", &size, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(size, 1712 + memfile_snapshot_reserve(SNAPSHOT_STRIP));
    ASSERT_EQ(mcs_item_find("@FOLV", "EDIT_PAC", &size, nullptr, nullptr, nullptr), 0);
    // The parked state begins with its own length, which has to agree with the size of the item
    // that holds it.
    EXPECT_EQ(word_at(item_test::item_bytes("EDIT_PAC", "@FOLV"), 0), size);

    // Neither the stored 3 nor the default 1, so the 3 at the end proves that the settings came
    // out of the parked item. Restoring also deletes that item, which frees its room.
    system_state.list_file = 5;
    ASSERT_EQ(nbpack_restore(nullptr, NBPACK_MODE_EDIT, 0), NBPACK_OK);
    EXPECT_NE(mcs_item_find("@FOLV", "EDIT_PAC", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(folder_image("main"), main_before);
    EXPECT_EQ(folder_image("MYFOLDER"), mine_before);
    EXPECT_EQ(system_state.list_file, 3);
}

// The work file serves as a flag as well as a copy: its text reads "InFoLvMode" while a session is
// parked and "NormalMode" once it is restored, and nbpack_mode_pending answers from it. The file
// itself stays after the restore.
TEST_F(NbpackStripTest, WorkFileParksMainMemoryAndKeepsThePresentRev2) {
    fill_strip_session();
    ASSERT_EQ(mcs_item_write("@REV2", "OLD", 0xD4, 4, "old!"), 0);
    const FolderImage main_before = folder_image("main");
    const FolderImage folv_before = folder_image("@FOLV");
    EXPECT_EQ(nbpack_mode_pending(), 0);
    ASSERT_EQ(nbpack_store_default(NBPACK_MODE_IMAGE), NBPACK_OK);
    EXPECT_EQ(bytes("FOLVWORK.tmp").size() >= 32, true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes("FOLVWORK.tmp").data())),
              "InFoLvMode");
    EXPECT_EQ(nbpack_mode_pending(), 1);
    // Exam state hides a pending session without touching the file. It has to go back to 0 here,
    // or the check for no pending session after the restore would hold whatever the file says.
    exam_state = 1;
    EXPECT_EQ(nbpack_mode_pending(), 0);
    exam_state = 0;

    // The hosted application changes main memory; its @REV2 (the clipboard) survives.
    clear_memory();
    ASSERT_EQ(mcs_item_write("main", "OTHER", 0xD4, 4, "zzzz"), 0);
    // Differs in name and size from the @REV2 item that was parked, so the comparison after the
    // restore shows which of the two was kept. Main is the opposite case: its OTHER has to give
    // way to the parked contents.
    ASSERT_EQ(mcs_item_write("@REV2", "NEW", 0xD4, 8, "new!new!"), 0);
    const FolderImage rev2_now = folder_image("@REV2");
    ASSERT_EQ(nbpack_restore(nullptr, NBPACK_MODE_IMAGE, 0), NBPACK_OK);
    EXPECT_EQ(folder_image("main"), main_before);
    EXPECT_EQ(folder_image("@FOLV"), folv_before);
    EXPECT_EQ(folder_image("@REV2"), rev2_now);
    EXPECT_EQ(system_state.list_file, 3);
    EXPECT_EQ(nbpack_mode_pending(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes("FOLVWORK.tmp").data())),
              "NormalMode");
}

// A damaged work file is handled differently from a damaged notebook file: the call fails, yet
// memory is not left as it was but reset to an empty main and the application folders. Each case
// keeps the 32-byte head intact, so the damage lies in the image behind it.
TEST_F(NbpackStripTest, DamagedWorkFileResetsMainMemory) {
    fill_strip_session();
    ASSERT_EQ(nbpack_save_image(), NBPACK_OK);
    const Bytes good = bytes("FOLVWORK.tmp");
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + 200)},
        {"top of used beyond the area",
         [&] {
             Bytes b = good;
             // The image of main memory starts at 32, behind the head, and its first word is the
             // top of the used area.
             put32(b, 32, 70000);
             return b;
         }()},
        {"a folder's directory broken",
         [&] {
             // Folder table entries are 16 bytes each and run downwards from 2608, so index 2 is
             // at 2608 - 32 = 2576. Its directory position is 8 further on, and the 32-byte head
             // makes that 2616 in the file.
             Bytes b = good;
             // The folder table entry of main (index 2): its directory position.
             put32(b, 32 + 2608 - 16 * 2 + 8, 2612);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        put("FOLVWORK.tmp", std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(nbpack_restore_image(), NBPACK_FAILED) << c.what;
        EXPECT_EQ(mcs_check(nullptr), 0) << c.what;
        EXPECT_EQ(folder_image("main").count, 0) << c.what;
        EXPECT_EQ(mcs_folder_find("@RUNMAT", nullptr, nullptr), 0) << c.what;
    }
    // Text that is neither of the two mode words counts as no pending session.
    put("FOLVWORK.tmp", "SomethingElse");
    EXPECT_EQ(nbpack_mode_pending(), 0);
}

// The notebook code of each storage-file answer.
TEST_F(NbpackTest, StorageFileCodesAsNotebookCodes) {
    // An answer that the file exists already counts as success. Lack of space has a code of its
    // own, and the remaining errors listed here share the memory error.
    const struct {
        int32_t fls;
        int notebook;
    } cases[] = {
        {0, NBPACK_OK},
        {FLS_ERR_EXISTS, NBPACK_OK},
        {FLS_ERR_NO_SPACE, NBPACK_STORAGE_FULL},
        {-12, NBPACK_STORAGE_FULL},  // the PC's "not enough memory"
        {FLS_ERR_NOT_FOUND, NBPACK_NO_ROOM},
        {FLS_ERR_ACCESS, NBPACK_NO_ROOM},
        {FLS_ERR_OTHER, NBPACK_NO_ROOM},
    };
    for (const auto& c : cases) EXPECT_EQ(nbpack_error_map(c.fls), c.notebook) << c.fls;
}

namespace {

// Kept outside the test because record_progress is a plain function with no object to write to. It
// has to be cleared before each use.
std::vector<std::pair<uint32_t, uint32_t>> progress_shown;

void record_progress(uint32_t current, uint32_t total) {
    progress_shown.emplace_back(current, total);
}

}  // namespace

// The picture files a notebook file carries are copied with the progress popup showing the bytes
// written of them, from 0 to all, and closed at the end.
TEST_F(NbpackTest, PictureFilesAreCopiedUnderAProgressPopup) {
    fill();
    put("PIC.jq3", std::string(250000, 'p'));
    progress_shown.clear();
    const int stored = nbpack_store(nb("NOTE.jn3"), NBPACK_MODE_FILE, nullptr, 0, record_progress);
    ASSERT_EQ(stored, NBPACK_OK);
    // The least there can be is three calls: the start at 0, the end at 250,000 and the closing
    // one.
    ASSERT_GE(progress_shown.size(), 3u);
    EXPECT_EQ(progress_shown.front(), (std::pair<uint32_t, uint32_t>{0, 250000}));
    EXPECT_EQ(progress_shown[progress_shown.size() - 2],
              (std::pair<uint32_t, uint32_t>{250000, 250000}));
    // A total of 0 is the closing call. It repeats the last count, so the loop below leaves it
    // out: the bytes written must rise strictly from one call to the next.
    EXPECT_EQ(progress_shown.back(), (std::pair<uint32_t, uint32_t>{250000, 0})) << "closed";
    for (size_t i = 1; i + 1 < progress_shown.size(); ++i) {
        EXPECT_GT(progress_shown[i].first, progress_shown[i - 1].first) << i;
    }
}

namespace {

// An item of main memory that makes the packing estimate of the mode (the size-only answer)
// come out as close to target as whole words allow.
void grow_estimate(NbpackMode mode, const FlsChar* target, uint32_t wanted) {
    const auto estimate = static_cast<uint32_t>(nbpack_save(nullptr, mode, target, 1, 0));
    // Guards the unsigned subtraction below, which would wrap to a huge size if the estimate were
    // already near the target. The 20 bytes are the new item's directory entry.
    ASSERT_LT(estimate + 20, wanted);
    // Rounds down to whole words so the target is never passed: from an estimate of 2,002 to a
    // target of 30,000 the item gets 27,976 bytes, for a sum of 29,998.
    const uint32_t size = (wanted - estimate - 20) & ~3u;
    ASSERT_EQ(mcs_item_write("main", "BIG", 0xD4, size, nullptr), 0);
    ASSERT_LE(static_cast<uint32_t>(nbpack_save(nullptr, mode, target, 1, 0)), wanted);
}

}  // namespace

// A notebook file whose block would not fit a notebook file (29,248 bytes) is refused with the
// memory error, but only after the room on the storage memory: a full storage memory answers
// Storage Memory Full first.
TEST_F(NbpackTest, AFullStorageMemoryIsToldBeforeATooLargeFile) {
    fill();
    grow_estimate(NBPACK_MODE_FILE, nb("BIG.jn3"), 30000);
    // Makes sure the block is really over the limit, as the filling only promises not to go above
    // 30,000.
    ASSERT_GT(nbpack_save(nullptr, NBPACK_MODE_FILE, nb("BIG.jn3"), 1, 0), 29248);
    EXPECT_EQ(nbpack_store(nb("BIG.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_NO_ROOM);
    put("FULL.bin", "");
    std::filesystem::resize_file(pc("FULL.bin"), FLS_CAPACITY);  // sparse: fills the count only
    // The same call on the same memory now gives another code. Only the free space has changed, so
    // the space is checked before the size of the block.
    EXPECT_EQ(nbpack_store(nb("BIG.jn3"), NBPACK_MODE_FILE, nullptr, 0), NBPACK_STORAGE_FULL);
    EXPECT_FALSE(std::filesystem::exists(pc("BIG.jn3")));
}

// A strip's state larger than the work page it is collected in (its estimate and 256 bytes above
// 32,023) is refused with the memory error, and nothing changes.
TEST_F(NbpackStripTest, AStateLargerThanTheWorkPageIsRefused) {
    fill_strip_session();
    ASSERT_EQ(mcs_item_overwrite_bytes("@FOLV", "FOLV1", STRIP_DATA, 4, "\x89\xEF\xCD\xAB"), 0);
    // The target is below 32,023 on purpose: the estimate alone would fit, and only the 256 bytes
    // added to it go over, at about 32,256.
    grow_estimate(NBPACK_MODE_STRIP, nullptr, 32000);
    ASSERT_GT(nbpack_save(nullptr, NBPACK_MODE_STRIP, nullptr, 1, 0) + 256, 32023);
    const Bytes doc_before = folv1();
    const FolderImage main_before = folder_image("main");
    EXPECT_EQ(store_strip(), NBPACK_NO_ROOM);
    EXPECT_EQ(folv1(), doc_before);
    EXPECT_EQ(folder_image("main"), main_before);
    // The editing state is collected the same way.
    EXPECT_EQ(nbpack_store_default(NBPACK_MODE_EDIT), NBPACK_NO_ROOM);
    EXPECT_EQ(folder_image("main"), main_before);
}

namespace {

// The hook is a plain function, so its count is kept here and set to 0 before each call that is
// measured.
int busy_frames_drawn = 0;

int count_busy_frame(int) {
    ++busy_frames_drawn;
    return 0;
}

}  // namespace

// Storing and restoring show the busy indicator while they work, in every mode.
TEST_F(NbpackStripTest, StoringAndRestoringShowTheBusyIndicator) {
    fill_strip_session();
    busy_set_draw_hook(count_busy_frame);
    // The order matters, since each restore needs what the store before it left behind. The
    // lambdas capture nothing, which is what lets them be held as plain function pointers; nb and
    // store_strip are static and can be called from them.
    const struct {
        const char* what;
        int (*call)();
    } calls[] = {
        {"store a file", [] { return nbpack_store(nb("B.jn3"), NBPACK_MODE_FILE, nullptr, 0); }},
        {"restore a file", [] { return nbpack_restore(nb("B.jn3"), NBPACK_MODE_FILE, 0); }},
        {"park the editing state", [] { return nbpack_store_default(NBPACK_MODE_EDIT); }},
        {"restore it", [] { return nbpack_restore(nullptr, NBPACK_MODE_EDIT, 0); }},
        {"store the strip", [] { return store_strip(); }},
    };
    for (const auto& c : calls) {
        busy_frames_drawn = 0;
        // Resets the indicator along with the count, so that each call starts from the same state
        // and has to draw exactly one frame of its own.
        busy_state.shown_frame = 0;
        EXPECT_EQ(c.call(), NBPACK_OK) << c.what;
        EXPECT_EQ(busy_frames_drawn, 1) << c.what;
    }
    // The hook is global and would go on counting in later tests. The checks above are EXPECT and
    // not ASSERT, so this line is reached even when one fails.
    busy_set_draw_hook(nullptr);
}
