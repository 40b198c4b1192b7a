// The application's SETUP item and its blocks in picture files: the item's byte image and its
// size rule, the byte images of the blocks a save writes, the points, times and settings read
// back, the shortest list deciding the point count, the version rule, files without blocks,
// frame series, and damaged or truncated files refused with nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_state.h"
#include "storage/app_folders.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/tests/flash_folder_fixture.h"
#include "testsupport/calc_state.h"
#include "testsupport/numbers.h"
#include "testsupport/picture_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Compares the encoded bytes, not the numeric values, so the tests below ask for the exact
// encoding back.
bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Bytes from..from + count - 1 (as far as there are any) as hex text.
std::string hex(const Bytes& b, size_t from, size_t count) {
    // A start past the end gives an empty string and the count is clipped, so a file that came out
    // too short shows up as a text mismatch instead of a read outside the vector.
    if (from >= b.size()) return "";
    return testnum::hex(b.data() + from, std::min(count, b.size() - from));
}

// Does no bounds check: at + 3 must lie inside b. SavedBlocksAsBytes therefore asserts the whole
// file size before it reads fields of the saved file.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The file form of a number (big-endian fields), as the storage layer writes it.
std::string file_hex(const BcdNumber& n) {
    // The swap works in place, so it is done on a copy and the caller's number stays in memory
    // form for later comparisons.
    BcdNumber stored = n;
    memfile_number_swap(stored);
    return hex(Bytes(stored.bytes, stored.bytes + 12), 0, 12);
}

// Runs the item and file functions on a flash folder with a live PictPlotState. save and load wrap
// the open and close of the files, so a test only prepares state_, calls them and looks at the
// result, the state or the file's bytes.
class PictPlotItemsTest : public FlashFolderTest {
  protected:
    // The reset comes first and the application state is begun last, once the folder exists;
    // TearDown undoes the two in the opposite order.
    void SetUp() override {
        reset_calculator_state();
        FlashFolderTest::SetUp();
        state_ = &pictplot_state_begin();
    }
    void TearDown() override {
        pictplot_state_end();
        FlashFolderTest::TearDown();
    }

    // Writes an 8 x 4 picture. The tests take the size of its image from the file's header instead
    // of assuming it.
    FlsWidePath source(const char* name = "SRC.jq3") {
        bool ok = false;
        const FlsWidePath file = write_test_picture(name, PICTURE_FORMAT_RGB565, 8, 4, &ok);
        EXPECT_TRUE(ok);
        return file;
    }

    // Saves source as destination with the state and points; the write's result.
    int save(const FlsWidePath& from, const char* to, const PictPlotPoint* points) {
        // An earlier file of that name is deleted first, so no old bytes can remain behind a
        // shorter new file. The delete's result is ignored because there may be nothing to delete.
        const FlsWidePath target = path(std::string("\\\\fls0\\") + to);
        (void)fls_delete(target.c_str());
        EXPECT_EQ(fls_create(target.c_str(), nullptr, 1), FLS_OK);
        const FlsHandle in = fls_open(from.c_str(), FLS_OPEN_READ);
        const FlsHandle out = fls_open(target.c_str(), FLS_OPEN_WRITE);
        EXPECT_GE(in, 0);
        EXPECT_GE(out, 0);
        VWindow window{};
        // Elements get the values 1 to 11, so each shows its own position: SavedBlocksAsBytes
        // expects element i to hold i + 1.
        for (int i = 0; i < 11; ++i) window.value[i] = gnum_int(i + 1);
        const int result = pictplot_file_write_data(window, *state_, in, out, points);
        fls_close(in);
        fls_close(out);
        return result;
    }

    // Reads into *state_ and points, and returns the read's code unchecked so that tests can
    // expect failures. points may be nullptr when a test looks at the settings alone; otherwise it
    // is given room for PICTPLOT_FILE_POINTS entries.
    int load(const char* name, PictPlotPoint* points) {
        const FlsWidePath file = path(std::string("\\\\fls0\\") + name);
        const FlsHandle in = fls_open(file.c_str(), FLS_OPEN_READ);
        EXPECT_GE(in, 0);
        const int result = pictplot_file_read_data(*state_, in, points);
        fls_close(in);
        return result;
    }

    // Gives x 10, 20, 30, y -1, -2, -3 and colours 4, 5, 6. No value occurs twice, so lists
    // written in the wrong order or mixed up cannot pass.
    void three_points(PictPlotPoint* p) {
        for (int i = 0; i < 3; ++i) {
            p[i].x = gnum_int(10 * (i + 1));
            p[i].y = gnum_int(-(i + 1));
            p[i].colour = gnum_int(i + 4);
        }
        // The save is handed a bare pointer, so the number of points to write comes from the
        // state. A load changes this count, and a test that saves again afterwards has to set it
        // anew.
        state_->point_count = 3;
    }

    // Belongs to pictplot_state_begin and pictplot_state_end, not to the fixture. A test that
    // begins the state again must store the new reference here, because save and load go through
    // this pointer.
    PictPlotState* state_ = nullptr;
};

// The 32 bytes are the plot colour, the plot type, t_start at 2, t_step at 14 and six zero bytes
// from 26.
TEST_F(PictPlotItemsTest, SetupItemImageAndSizeRule) {
    state_->plot_colour = 3;
    state_->set_plot_type = 2;
    state_->t_start = gnum_text("0.5");
    state_->t_step = gnum_text("-2");
    ASSERT_EQ(pictplot_setup_item_write(*state_), 0);
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_data_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP, size, data), MCS_OK);
    ASSERT_EQ(size, 32u);
    const uint8_t* p = mcs_at(data);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 2);
    // The item keeps numbers in their memory form, so they are compared directly; numbers in
    // picture files go through file_hex instead.
    EXPECT_EQ(std::memcmp(p + 2, gnum_text("0.5").bytes, 12), 0);
    EXPECT_EQ(std::memcmp(p + 14, gnum_text("-2").bytes, 12), 0);
    EXPECT_EQ(hex(Bytes(p + 26, p + 32), 0, 6), "00 00 00 00 00 00");

    PictPlotState& s = *state_;
    // The colour, the type and t_start are wiped so that the values expected below can only come
    // from the item.
    s.plot_colour = 0;
    s.set_plot_type = 0;
    s.t_start = BcdNumber{};
    ASSERT_EQ(pictplot_setup_item_read(s), 0);
    EXPECT_EQ(s.plot_colour, 3);
    EXPECT_EQ(s.set_plot_type, 2);
    EXPECT_TRUE(same(s.t_start, gnum_text("0.5")));
    EXPECT_TRUE(same(s.t_step, gnum_text("-2")));

    // Any other size reads as missing and leaves the state alone.
    for (uint32_t other : {28u, 36u, 4u}) {
        // The item of the step before has to go before one of the same name is created with
        // another size. The sizes tried lie on both sides of 32.
        ASSERT_EQ(mcs_delete_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP), MCS_OK);
        ASSERT_EQ(mcs_create_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP, other, nullptr), MCS_OK);
        // 6 differs from the 3 stored earlier, so a read that touched the state before checking
        // the size would be noticed.
        s.plot_colour = 6;
        EXPECT_EQ(pictplot_setup_item_read(s), 4) << other;
        EXPECT_EQ(s.plot_colour, 6);
    }
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP), MCS_OK);
    EXPECT_EQ(pictplot_setup_item_read(s), 4);
}

// Walks through the saved file from front to back, with at moved on by each section's size.
// Sections lie in the order of their numbers behind 184 header bytes: 32 of the container and 152
// of the picture header.
TEST_F(PictPlotItemsTest, SavedBlocksAsBytes) {
    const FlsWidePath src = source();
    const Bytes before = bytes("SRC.jq3");
    PictPlotPoint points[3];
    three_points(points);
    state_->pict_kind = PICT_KIND_SINGLE;
    state_->t_start = gnum_text("0");
    state_->t_step = gnum_text("0.5");
    state_->keep_range_view = 1;
    state_->plot_colour = 2;
    state_->set_plot_type = 3;
    state_->set_sketch_colour = 4;
    state_->set_sketch_line = 1;
    state_->set_grid = 3;
    state_->set_axes = 0;
    state_->set_label = 1;
    ASSERT_EQ(save(src, "OUT.jq3", points), 0);
    const Bytes b = bytes("OUT.jq3");

    PictureHeader h{};
    // The size table starts 24 bytes into the picture header, with four bytes a section, so
    // section k's size is at 56 + 4k.
    const uint32_t image = be32(before, 32 + 24);  // section 0's size in the source
    // Sections 0 (copied), 3 (140), 7 (44), 8 (54 + 36 x 3), 10 (16).
    const uint32_t total = 184 + image + 140 + 44 + 162 + 16;
    ASSERT_EQ(b.size(), total);
    ContainerHeader container{};
    std::memcpy(container.bytes, b.data(), 32);
    // Inverted on a copy, since the size and the check are read from the inverted form while b
    // must keep the bytes as stored.
    fls_header_invert(container);
    EXPECT_EQ(fls_header_size(container), total);
    EXPECT_EQ(fls_header_verify(container), 0);
    // The picture header's own total leaves out the 32 container bytes, whereas the container's
    // size counts the whole file.
    EXPECT_EQ(be32(b, 32 + 16), total - 32);
    EXPECT_EQ(hex(b, 32 + 22, 2), "05 89");  // flags 0x0589: 0, 3, 7, 8, 10
    // Sections without content must have size 0, so the full table is compared and not just the
    // five that are present.
    const uint32_t sizes[12] = {image, 0, 0, 140, 0, 0, 0, 44, 162, 0, 16, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(be32(b, 32 + 24 + 4 * k), sizes[k]) << k;
    (void)h;

    // The picture is copied unchanged.
    EXPECT_EQ(hex(b, 184, image), hex(before, 184, image));
    size_t at = 184 + image;
    // An eight-byte head, the version in text and then the payload size: 0x84 is 132, eleven
    // numbers of 12 bytes.
    EXPECT_EQ(hex(b, at, 8), "30 31 30 30 00 00 00 84");
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(hex(b, at + 8 + 12 * i, 12), file_hex(gnum_int(i + 1))) << i;
    }
    at += 140;
    // Payload size 0x18 is 24, the two numbers behind this 20-byte head; the last two bytes are
    // their count, 2.
    EXPECT_EQ(hex(b, at, 20), "30 31 30 30 00 00 00 18 00 00 50 47 54 69 6D 65 00 00 00 02");
    EXPECT_EQ(hex(b, at + 20, 12), file_hex(gnum_text("0")));
    EXPECT_EQ(hex(b, at + 32, 12), file_hex(gnum_text("0.5")));
    at += 44;
    // 36 x 3 + 30 bytes after the head; three lists of 12 x 3 + 10 bytes.
    EXPECT_EQ(hex(b, at, 24),
              "30 31 30 30 00 00 00 8A 00 03 00 00 00 00 00 2E 00 00 00 2E 00 00 00 2E");
    // Each list begins with an eight-byte name padded with zero and a two-byte count. With three
    // numbers that makes 10 + 36 = 46 bytes, the 0x2E in the head above.
    const char* names[3] = {"50 47 58 4C 69 73 74 00 00 03", "50 47 59 4C 69 73 74 00 00 03",
                            "50 47 43 6F 6C 6F 72 00 00 03"};
    for (int k = 0; k < 3; ++k) {
        const size_t list = at + 24 + 46 * k;
        EXPECT_EQ(hex(b, list, 10), names[k]) << k;
        for (int i = 0; i < 3; ++i) {
            const BcdNumber* of[3] = {&points[i].x, &points[i].y, &points[i].colour};
            EXPECT_EQ(hex(b, list + 10 + 12 * i, 12), file_hex(*of[k])) << k << i;
        }
    }
    at += 162;
    // Eight settings bytes follow the head, in the order keep_range_view, plot_colour,
    // set_plot_type, set_sketch_colour, set_sketch_line, set_grid, set_axes, set_label.
    EXPECT_EQ(hex(b, at, 16), "30 31 30 30 00 00 00 08 01 02 03 04 01 03 00 01");
}

TEST_F(PictPlotItemsTest, SavedFileReadsBack) {
    const FlsWidePath src = source();
    PictPlotPoint points[3];
    three_points(points);
    state_->t_step = gnum_text("0.25");
    state_->set_grid = 3;
    state_->plot_colour = 1;
    ASSERT_EQ(save(src, "OUT.jq3", points), 0);

    PictPlotState& s = pictplot_state_begin();
    // load fills *state_, so the pointer must follow the state begun here.
    state_ = &s;
    PictPlotPoint back[PICTPLOT_FILE_POINTS] = {};
    ASSERT_EQ(load("OUT.jq3", back), 0);
    EXPECT_EQ(s.point_count, 3);
    EXPECT_EQ(s.len_x, 3);
    EXPECT_EQ(s.len_y, 3);
    EXPECT_EQ(s.has_points, 1);
    EXPECT_TRUE(same(s.t_step, gnum_text("0.25")));
    EXPECT_EQ(s.set_grid, 3);
    EXPECT_EQ(s.plot_colour, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(same(back[i].x, points[i].x)) << i;
        EXPECT_TRUE(same(back[i].y, points[i].y)) << i;
        EXPECT_TRUE(same(back[i].colour, points[i].colour)) << i;
    }
}

// A source file whose point lists hold the given counts (and a settings block of the version).
FlsWidePath lists_file(const FlsWidePath& picture, const char* name, const int counts[3],
                       const char* version) {
    const FlsWidePath target(std::string("\\\\fls0\\") + name);
    const FlsHandle in = fls_open(picture.c_str(), FLS_OPEN_READ);
    ContainerHeader container{};
    PictureHeader header{};
    EXPECT_EQ(memfile_container_header_read(in, &container, 1), 0);
    EXPECT_EQ(memfile_pict_header_read(&header, in), 0);
    std::vector<uint8_t> image(header.sizes[0]);
    EXPECT_EQ(fls_read(in, 184, image.data(), static_cast<int32_t>(image.size())),
              static_cast<int32_t>(image.size()));
    fls_close(in);

    uint32_t entries = 0;
    // Counts 12, 10 and 11 give 30 + 12 x 33 = 426 bytes of entries, and with the 24-byte head a
    // section of 450.
    for (int k = 0; k < 3; ++k) entries += 10 + 12 * static_cast<uint32_t>(counts[k]);
    header.sizes[8] = 24 + entries;
    header.sizes[10] = 16;
    header.flags |= PICTURE_SECTION_LISTS | PICTURE_SECTION_SETTINGS;
    // Summed after sections 8 and 10 have received their sizes, since the loop reads them from the
    // header. The container's size is 32 more.
    uint32_t total = 152;
    for (uint32_t s : header.sizes) total += s;
    header.total = total;
    fls_header_set_size(total + 32, container);
    (void)fls_delete(target.c_str());
    EXPECT_EQ(fls_create(target.c_str(), nullptr, 1), FLS_OK);
    const FlsHandle out = fls_open(target.c_str(), FLS_OPEN_WRITE);
    // The writes follow one another in file order: both headers, the image, the lists, the
    // settings. Only section 0 is copied, so the source must be a picture without other blocks.
    EXPECT_EQ(memfile_container_header_write(out, &container), 0);
    EXPECT_EQ(memfile_pict_header_write(&header, out), 0);
    EXPECT_EQ(fls_write(out, image.data(), static_cast<int32_t>(image.size())),
              static_cast<int32_t>(image.size()));
    PictureListsHead head{};
    std::memcpy(head.version, "0100", 4);
    head.size = entries;
    head.count = 3;
    for (int k = 0; k < 3; ++k) head.entry_sizes[k] = 10 + 12 * static_cast<uint32_t>(counts[k]);
    EXPECT_EQ(memfile_pict_entries_head_write(&head, out), 0);
    for (int k = 0; k < 3; ++k) {
        std::vector<BcdNumber> numbers(static_cast<size_t>(counts[k]));
        // List k counts up from 100k, so a value tells its list and index: the first colour is
        // 200.
        for (int i = 0; i < counts[k]; ++i) numbers[static_cast<size_t>(i)] = gnum_int(100 * k + i);
        PictureEntryHead entry{};
        // All three entries carry the same name, so the reader has to tell x, y and colour apart
        // by their position.
        std::memcpy(entry.name, "PGXList", 7);
        entry.count = static_cast<uint16_t>(counts[k]);
        EXPECT_EQ(memfile_pict_entry_write(numbers.data(), &entry, out), 0);
    }
    PictureSettingsSection settings{};
    std::memcpy(settings.version, version, 4);
    settings.size = 8;
    // Byte i holds i + 1, which is why the tests expect keep_range_view 1 from the first byte and
    // set_label 8 from the last.
    for (int i = 0; i < 8; ++i) settings.settings[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(memfile_pict_section10_write(out, &settings), 0);
    fls_close(out);
    return target;
}

TEST_F(PictPlotItemsTest, ShortestListDecidesAndFiftyAtMost) {
    const FlsWidePath src = source();
    struct Case {
        int counts[3];
        int points;
    } cases[] = {{{12, 10, 11}, 10}, {{60, 55, 51}, 50}, {{3, 3, 0}, 0}, {{1, 2, 3}, 1}};
    for (const Case& c : cases) {
        lists_file(src, "L.jq3", c.counts, "0100");
        PictPlotPoint back[PICTPLOT_FILE_POINTS] = {};
        ASSERT_EQ(load("L.jq3", back), 0);
        EXPECT_EQ(state_->point_count, c.points) << c.counts[0];
        EXPECT_EQ(state_->has_points, c.points != 0 ? 1 : 0);
        if (c.points > 0) {
            // The last x equals its index, so this shows that the points up to the limit were
            // really filled: for {60, 55, 51} it is back[49] with 49.
            EXPECT_TRUE(same(back[c.points - 1].x, gnum_int(c.points - 1)));
            EXPECT_TRUE(same(back[0].colour, gnum_int(200)));
        }
        EXPECT_EQ(state_->keep_range_view, 1);  // settings byte 1
        EXPECT_EQ(state_->set_label, 8);
    }
}

TEST_F(PictPlotItemsTest, LaterSettingsVersionRefused) {
    const FlsWidePath src = source();
    const int counts[3] = {2, 2, 2};
    struct Case {
        // The first two digits decide: 01 is accepted with any of the last two tried here, while
        // 02 and 11 give 36.
        const char* version;
        int result;
    } cases[] = {{"0200", 36}, {"1100", 36}, {"0199", 0}, {"0100", 0}};
    for (const Case& c : cases) {
        lists_file(src, "V.jq3", counts, c.version);
        // Set anew in each pass, because an accepted file leaves 8 here; 77 surviving shows that a
        // refused block changed nothing.
        state_->set_label = 77;
        EXPECT_EQ(load("V.jq3", nullptr), c.result) << c.version;
        EXPECT_EQ(state_->set_label, c.result == 0 ? 8 : 77) << c.version;
    }
}

TEST_F(PictPlotItemsTest, FileWithoutBlocksLeavesSettings) {
    source();
    state_->set_grid = 9;
    state_->t_step = gnum_text("7");
    PictPlotPoint back[PICTPLOT_FILE_POINTS] = {};
    // A count left from an earlier picture must be cleared by the load, while the settings, which
    // the file does not mention, keep their values.
    state_->point_count = 4;
    ASSERT_EQ(load("SRC.jq3", back), 0);
    EXPECT_EQ(state_->point_count, 0);
    EXPECT_EQ(state_->has_points, 0);
    EXPECT_EQ(state_->set_grid, 9);
    EXPECT_TRUE(same(state_->t_step, gnum_text("7")));
}

TEST_F(PictPlotItemsTest, SaveWithoutPointsThenSeries) {
    const FlsWidePath src = source();
    PictPlotPoint points[3];
    three_points(points);
    ASSERT_EQ(save(src, "P.jq3", points), 0);
    // Saved again from the file with points, now with none.
    state_->point_count = 0;
    // The source holds a list section and the points array is still filled; the count of 0 alone
    // must make the save drop the section.
    ASSERT_EQ(save(path("\\\\fls0\\P.jq3"), "N.jq3", points), 0);
    const Bytes n = bytes("N.jq3");
    EXPECT_EQ(be32(n, 32 + 24 + 4 * 8), 0u);
    EXPECT_EQ(n[32 + 22] & 0x01, 0);  // flag 0x100 cleared
    PictPlotPoint back[PICTPLOT_FILE_POINTS] = {};
    state_->point_count = 9;
    ASSERT_EQ(load("N.jq3", back), 0);
    EXPECT_EQ(state_->point_count, 0);

    // A frame series keeps its V-Window in section 4 after sections 0..3.
    state_->pict_kind = PICT_KIND_SERIES;
    // Needed again because the load above set point_count to 0.
    three_points(points);
    ASSERT_EQ(save(path("\\\\fls0\\P.jq3"), "S.jq3", points), 0);
    const Bytes s = bytes("S.jq3");
    const Bytes p = bytes("P.jq3");
    EXPECT_EQ(be32(s, 32 + 24 + 4 * 3), 140u) << "the old section 3 is copied";
    EXPECT_EQ(be32(s, 32 + 24 + 4 * 4), 140u);
    // Bits 3 and 4 of the flags' low byte stand for sections 3 and 4, both present now.
    EXPECT_EQ((s[32 + 23] & 0x18), 0x18);
    const uint32_t image = be32(p, 32 + 24);
    EXPECT_EQ(hex(s, 184, image + 140), hex(p, 184, image + 140));
    ASSERT_EQ(load("S.jq3", back), 0);
    EXPECT_EQ(state_->point_count, 3);
}

TEST_F(PictPlotItemsTest, DamagedSourcesRefused) {
    const FlsWidePath src = source();
    const Bytes good = bytes("SRC.jq3");
    PictPlotPoint points[3];
    three_points(points);
    struct Case {
        const char* what;
        size_t at;
        uint8_t flip;
        // The number of bytes to keep, with 0 for the whole file; likewise a flip of 0 changes no
        // byte. Keeping 100 cuts the file inside the 184 header bytes.
        size_t keep;
    } cases[] = {{"ZR magic", 32, 0xFF, 0},
                 {"container check byte", 14, 0x40, 0},
                 {"container magic", 0, 0x01, 0},
                 {"truncated in the header", 0, 0, 100}};
    for (const Case& c : cases) {
        Bytes bad = good;
        if (c.keep != 0) bad.resize(c.keep);
        if (c.flip != 0) bad[c.at] ^= c.flip;
        put("BAD.jq3", std::string(bad.begin(), bad.end()));
        EXPECT_EQ(save(path("\\\\fls0\\BAD.jq3"), "O.jq3", points), 43) << c.what;
        // Loading is tried for the damaged picture header and the truncated file; the two cases
        // that alter container bytes are checked through the save.
        if (c.at == 32 || c.keep != 0) {
            state_->set_grid = 5;
            PictPlotPoint back[PICTPLOT_FILE_POINTS] = {};
            EXPECT_EQ(load("BAD.jq3", back), 43) << c.what;
            EXPECT_EQ(state_->set_grid, 5);
        }
        EXPECT_EQ(bytes("SRC.jq3"), good);
    }
}

}  // namespace

namespace {

// The copy works on two file handles and needs no application state, so this fixture begins none.
class PictPlotCopyTest : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        FlashFolderTest::SetUp();
    }
};

TEST_F(PictPlotCopyTest, CopiesAcrossChunksAndStopsAtTheEnd) {
    std::string source(40000, '\0');
    // i * 7 alone repeats every 256 bytes, and a chunk misplaced by 4096 would look right. The i /
    // 251 term shifts the pattern by 16 or 17 over that distance and gives it away.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7 + i / 251);
    put("S.bin", source);
    struct Case {
        uint32_t head;    // bytes the destination holds before the copy
        uint32_t offset;  // of the source
        uint32_t count;
        int result;
        uint32_t copied;
    } cases[] = {
        {10, 100, 30000, 0, 30000},  // first chunk to 4096, then 12,288 a chunk
        {0, 0, 40000, 0, 40000},     // aligned from the start
        {4095, 39990, 10, 0, 10},    // one byte to the boundary, then the rest
        {5, 39000, 5000, 43, 1000},  // the source ends: a read of nothing
        {5, 50000, 10, 43, 0},
    };
    const FlsWidePath src = path("\\\\fls0\\S.bin");
    const FlsWidePath dst = path("\\\\fls0\\D.bin");
    for (const Case& c : cases) {
        (void)fls_delete(dst.c_str());
        ASSERT_EQ(fls_create(dst.c_str(), nullptr, 1), FLS_OK);
        const FlsHandle in = fls_open(src.c_str(), FLS_OPEN_READ);
        const FlsHandle out = fls_open(dst.c_str(), FLS_OPEN_WRITE);
        ASSERT_GE(in, 0);
        ASSERT_GE(out, 0);
        const std::string head(c.head, 'h');
        // Leaves the write position at c.head, which sets the distance to the next 4096 boundary:
        // after 10 bytes the first chunk is 4086, then come two of 12,288 and a rest of 1338.
        ASSERT_EQ(fls_write(out, head.data(), static_cast<int32_t>(head.size())),
                  static_cast<int32_t>(head.size()));
        EXPECT_EQ(pictplot_file_copy_bytes(out, in, c.count, c.offset, c.count > 20000 ? 1 : 0),
                  c.result)
            << c.offset;
        fls_close(in);
        fls_close(out);
        // The whole file is compared, so the head must be untouched and bytes copied before a
        // failure must remain: from 39000 there are 1000 left of the 5000 asked for. The offset is
        // clamped because substr throws for a start beyond the end, as with 50000.
        EXPECT_EQ(get("D.bin"),
                  head + source.substr(std::min<size_t>(c.offset, source.size()), c.copied))
            << c.offset;
    }
}

}  // namespace
