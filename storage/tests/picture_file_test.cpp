// Picture files: byte images of written files built from the layout (with zlib itself as the
// oracle of the compressed stream), the readers of every section, and refused headers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/display.h"
#include "base/heap.h"
#include "flash_folder_fixture.h"
#include "storage/files/fls_space.h"
#include "storage/files/picture_file.h"
#include "storage/files/zip.h"
#include "storage/fuzz/byte_image.h"

namespace {

using namespace byte_image;

// The stream zlib makes with the parameters of the system (level 6, window bits 11, memory
// level 5).
Bytes oracle_deflate(const Bytes& data) {
    // Compresses everything in one deflate call. The result can be compared byte for byte with a
    // written file only because the parameters are the same as the system's.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, 8, 11, 5, 0), Z_OK);
    // deflateBound gives the largest size the stream can need, so one call with Z_FINISH must
    // reach Z_STREAM_END. The buffer is cut to the real length afterwards.
    Bytes out(deflateBound(&z, data.size()));
    // zlib declares next_in without const but does not write through it.
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The picture header as stored: "ZR", "0100", "Km304", total, 0, flags, 32 sizes.
Bytes stored_picture_header(uint32_t total, uint16_t flags, const std::vector<uint32_t>& sizes) {
    // The fields add up to 6 + 10 + 4 + 2 + 2 + 32 * 4 = 152 bytes, the 152 found in the offsets
    // and totals of the tests below.
    Bytes out;
    text(out, "ZR0100", 6);
    text(out, "Km304\0\0\0\0\0", 10);
    be32(out, total);
    be16(out, 0);
    be16(out, flags);
    // Sections that the caller does not list get size 0, so sizes need only reach up to the last
    // section used.
    for (int i = 0; i < 32; ++i) be32(out, i < static_cast<int>(sizes.size()) ? sizes[i] : 0);
    return out;
}

// The 20-byte record in front of image data. data_size counts what follows it, and for a
// compressed image that includes the 4-byte length word: a stream of 1,000 bytes gives 1004.
Bytes stored_record(uint32_t data_size, uint16_t count, uint16_t width, uint16_t height,
                    uint16_t format, bool compressed) {
    Bytes out;
    picture_record(out, data_size, count, width, height, format, compressed);
    return out;
}

// The container header of a picture file of size bytes, as stored.
Bytes stored_container(uint32_t size) {
    // The size here includes the 32 bytes of the container header itself, whereas the total in the
    // picture header leaves them out: 1348 against 1316 for the graph picture.
    return byte_image::stored_container(CONTAINER_TYPE_PICTURE, size);
}

// Makes numbers that differ by seed, so that a swapped or shifted number is noticed: seed 9 gives
// 10 09 09 and nine zero bytes. The first byte is not the 0x20 that marks a list reference, so
// these are stored unchanged.
BcdNumber number(uint8_t seed) {
    BcdNumber n{};
    n.bytes[0] = 0x10;
    n.bytes[1] = static_cast<uint8_t>(seed & 0x0F);
    n.bytes[2] = seed;
    return n;
}

// A 4-bit picture of the content area whose compressed stream is exactly length bytes: noise
// in the first k bytes, zeros after, with k searched.
Bytes image_compressing_to(uint32_t length) {
    // The fixed seed gives the same noise, and so the same image, on every run.
    std::mt19937 random(5);
    // 384 * 192 pixels at two to a byte are 36,864 bytes.
    Bytes noise(36864);
    // The mask keeps each 4-bit pixel within 0 to 7.
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random() & 0x77);
    // Each further noise byte tends to lengthen the stream by a little, so k is raised one by one
    // and the whole picture compressed anew until the length fits exactly.
    for (uint32_t k = 0; k < noise.size(); ++k) {
        Bytes image(noise.begin(), noise.begin() + k);
        image.resize(36864, 0);
        const uint32_t size = zip_deflate_size_level(36864, image.data(), 6);
        if (size == length) return image;
        // The length does not have to grow evenly with k, so a size just above the target does not
        // end the search yet; more than 40 bytes above it does.
        if (size > length + 40) break;
    }
    // ADD_FAILURE marks the test as failed without leaving the function, so a picture of the right
    // size is still returned.
    ADD_FAILURE() << "no image compresses to " << length << " bytes";
    return Bytes(36864, 0);
}

class PictureFiles : public FlashFolderTest {
  protected:
    // The heap and the screen are shared by the whole program, so each test starts them afresh
    // once the flash folder is set up.
    void SetUp() override {
        FlashFolderTest::SetUp();
        heap_reset();
        disp_reset();
    }
    void TearDown() override {
        heap_reset();
        FlashFolderTest::TearDown();
    }

    // Opens a file in the root of the flash storage. A negative handle means failure, which is why
    // the callers check for at least 0; they also have to close it.
    FlsHandle open(const char* name, int32_t mode = FLS_OPEN_READ) {
        return fls_open(path(std::string("\\\\fls0\\") + name).c_str(), mode);
    }

    // A graph picture as the applications write it: the measured image, the container header
    // for the final size, the picture header, section 0 and the V-Window.
    void write_graph_picture(const char* name, const Bytes& image,
                             const PictureVWindowSection& window) {
        // The length of the stream must be known before anything is written, because the headers
        // in front of the image already contain it.
        const uint32_t stream = zip_deflate_size_level(36864, image.data(), 6);
        PictureHeader header{};
        memfile_pict_header_init(&header);
        header.flags = PICTURE_SECTION_IMAGE | PICTURE_SECTION_VWINDOW;
        // Section 0 is the record, the length word and the stream; section 3 is 4 + 4 + 11 * 12 =
        // 140 bytes. A stream of 1,000 bytes gives 1024 and a total of 152 + 1024 + 140 = 1316.
        header.sizes[0] = 20 + 4 + stream;
        header.sizes[3] = 140;
        header.total = 152 + header.sizes[0] + header.sizes[3];
        ContainerHeader container{};
        memfile_pict_container_header(header.total + 32, container);
        const FlsWidePath file(std::string("\\\\fls0\\") + name);
        // The space asked for is that of the whole file, container header included. A failing
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(fls_free_space_ok(file.c_str(), static_cast<int32_t>(header.total + 32)), 1);
        ASSERT_EQ(fls_create(file.c_str(), nullptr, 1), FLS_OK);
        const FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_WRITE);
        ASSERT_GE(handle, 0);
        // The writes follow one another without seeking, so their order is the layout of the file:
        // container header, picture header, image record, image data, V-Window.
        EXPECT_EQ(memfile_container_header_write(handle, &container), 0);
        EXPECT_EQ(memfile_pict_header_write(&header, handle), 0);
        PictureImageRecord record{};
        memfile_pict_section_init(&record, 0, PICTURE_FORMAT_CODES4);
        record.width = 384;
        record.height = 192;
        record.compressed = 1;
        // Set by hand because the record goes out before its data. The check after the data write
        // confirms that compressing arrives at the same length.
        record.data_size = stream + 4;
        EXPECT_EQ(memfile_pict_image_head_write(&record, handle), 0);
        EXPECT_EQ(memfile_pict_image_data_write(&record, handle, image.data()), 0);
        EXPECT_EQ(record.data_size, stream + 4);
        EXPECT_EQ(memfile_pict_vwin_write(handle, &window), 0);
        EXPECT_EQ(fls_close(handle), FLS_OK);
    }
};

TEST_F(PictureFiles, GraphPictureByteImage) {
    // A stream of exactly 1,000 bytes makes every size and offset in this test a fixed number.
    const Bytes image = image_compressing_to(1000);
    PictureVWindowSection window{};
    memfile_pict_vwin_init(&window);
    // Eleven different numbers, so that a wrong order in the file or in the reader shows up.
    for (int i = 0; i < 11; ++i) window.numbers[i] = number(static_cast<uint8_t>(i + 1));
    write_graph_picture("g.jq3", image, window);

    const Bytes file = bytes("g.jq3");
    ASSERT_EQ(file.size(), 1348u);  // 32 + 152 + (20 + 4 + 1,000) + 140
    Bytes expected = stored_container(1348);
    // Flags 0x0009 are bits 0 and 3, for sections 0 and 3, and the sizes stand at the same two
    // indexes.
    const Bytes header = stored_picture_header(1316, 0x0009, {1024, 0, 0, 140});
    expected.insert(expected.end(), header.begin(), header.end());
    const Bytes record = stored_record(1004, 0, 384, 192, 3, true);
    expected.insert(expected.end(), record.begin(), record.end());
    be32(expected, 1000);
    const Bytes stream = oracle_deflate(image);
    ASSERT_EQ(stream.size(), 1000u);
    expected.insert(expected.end(), stream.begin(), stream.end());
    ASSERT_EQ(expected.size(), 1208u);  // the V-Window's offset
    text(expected, "0100", 4);
    be32(expected, 132);
    for (const BcdNumber& n : window.numbers)
        expected.insert(expected.end(), n.bytes, n.bytes + 12);
    EXPECT_EQ(file, expected);

    // And back through the readers.
    const FlsHandle handle = open("g.jq3");
    ASSERT_GE(handle, 0);
    PictureHeader read_header{};
    ASSERT_EQ(memfile_pict_header_read(&read_header, handle), 0);
    EXPECT_EQ(read_header.flags, 0x0009);
    EXPECT_EQ(read_header.sizes[0], 1024u);
    EXPECT_EQ(read_header.sizes[3], 140u);
    EXPECT_EQ(read_header.total, 1316u);
    // The offset counts from the start of the file: 32 + 152 + 1024 = 1208, with the empty
    // sections 1 and 2 adding nothing.
    EXPECT_EQ(memfile_pict_section_offset(3, read_header), 1208u);
    PictureImageRecord read_record{};
    ASSERT_EQ(memfile_pict_image_head(handle, &read_record), 0);
    EXPECT_EQ(read_record.width, 384);
    EXPECT_EQ(read_record.height, 192);
    EXPECT_EQ(read_record.format, 3);
    EXPECT_EQ(read_record.compressed, 1u);
    EXPECT_EQ(read_record.data_size, 1004u);
    Bytes back(36864);
    // A buffer of exactly the unpacked size is enough; one byte less is answered with -2 below.
    ASSERT_EQ(memfile_pict_image_data(handle, back.data(), 36864), 0);
    EXPECT_EQ(back, image);
    EXPECT_EQ(memfile_pict_image_data(handle, back.data(), 36863), -2);  // the buffer is short
    PictureVWindowSection read_window{};
    ASSERT_EQ(memfile_pict_vwin_read(handle, &read_window), 0);
    EXPECT_EQ(read_window.size, 132u);
    EXPECT_EQ(std::memcmp(read_window.numbers, window.numbers, sizeof window.numbers), 0);
    // The flags name only sections 0 and 3, so the readers of other sections answer 1 for a
    // section that is not there. That differs from -1, the answer to a null pointer.
    EXPECT_EQ(memfile_pict_vwin2_read(handle, &read_window), 1);
    EXPECT_EQ(memfile_pict_layer_head(handle, &read_record), 1);
    EXPECT_EQ(memfile_pict_plot_data(handle, back.data(), 36864), 1);
    EXPECT_EQ(memfile_pict_image_head(handle, nullptr), -1);
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

// A file written with placeholder sizes and completed afterwards.
TEST_F(PictureFiles, FinishingAFileWrittenSectionBySection) {
    const Bytes image = image_compressing_to(600);
    ASSERT_EQ(fls_create(path("\\\\fls0\\f.jq3").c_str(), nullptr, 1), FLS_OK);
    // Opened for reading and writing, since the headers are completed after the image has been
    // written behind them.
    const FlsHandle handle = open("f.jq3", FLS_OPEN_READ_WRITE);
    ASSERT_GE(handle, 0);
    ContainerHeader container{};
    // Size 0 is the placeholder here. The sizes in the picture header are not filled in either;
    // only its flags are set.
    memfile_pict_container_header(0, container);
    PictureHeader header{};
    memfile_pict_header_init(&header);
    header.flags = PICTURE_SECTION_IMAGE;
    EXPECT_EQ(memfile_container_header_write(handle, &container), 0);
    EXPECT_EQ(memfile_pict_header_write(&header, handle), 0);
    PictureImageRecord record{};
    // The second argument ends up in the record's count field: 1 here, and 0 in the graph picture
    // above.
    memfile_pict_section_init(&record, 1, PICTURE_FORMAT_CODES4);
    record.width = 384;
    record.height = 192;
    record.compressed = 1;
    EXPECT_EQ(memfile_pict_image_head_write(&record, handle), 0);
    EXPECT_EQ(memfile_pict_image_data_write(&record, handle, image.data()), 0);
    // The data write enters the length itself, 600 + 4, and finishing the file depends on that
    // value.
    EXPECT_EQ(record.data_size, 604u);
    // All sizes follow from the record: section 0 is 20 + 604 = 624, the picture total 152 + 624 =
    // 776 and the container size 776 + 32 = 808.
    EXPECT_EQ(memfile_pict_finish(&container, &header, handle, &record), 0);
    EXPECT_EQ(fls_tell(handle), 184 + 624);  // behind section 0
    // Finishing again without a record succeeds and must keep the sizes already entered. The
    // refused call after it must not change the file either, as the comparison at the end shows.
    EXPECT_EQ(memfile_pict_finish(&container, &header, handle, nullptr), 0);
    EXPECT_EQ(memfile_pict_finish(nullptr, &header, handle, &record), -1);
    EXPECT_EQ(fls_close(handle), FLS_OK);

    const Bytes file = bytes("f.jq3");
    ASSERT_EQ(file.size(), 32u + 152 + 624);
    Bytes expected = stored_container(808);
    const Bytes stored_header = stored_picture_header(776, 0x0001, {624});
    expected.insert(expected.end(), stored_header.begin(), stored_header.end());
    const Bytes stored = stored_record(604, 1, 384, 192, 3, true);
    expected.insert(expected.end(), stored.begin(), stored.end());
    be32(expected, 600);
    const Bytes stream = oracle_deflate(image);
    expected.insert(expected.end(), stream.begin(), stream.end());
    EXPECT_EQ(file, expected);
}

TEST_F(PictureFiles, UncompressedImagesFollowTheirRecord) {
    // A 4-bit capture of the whole screen and a 1-bit 8 x 8 image in section 2.
    Bytes screen(41472);
    // 384 * 216 pixels at 4 bits are 41,472 bytes. As 13 is odd, the pattern repeats only after
    // 256 bytes, so a shifted read would be noticed.
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>(i * 13);
    const Bytes mono = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    Bytes file = stored_container(32 + 152 + 20 + 41472 + 20 + 8);
    // Flags 0x0005 stand for sections 0 and 2. Section 1 has size 0, so section 2 directly follows
    // section 0, at 184 + 41,492 = 41,676.
    const Bytes header = stored_picture_header(152 + 41492 + 28, 0x0005, {41492, 0, 28});
    file.insert(file.end(), header.begin(), header.end());
    const Bytes first = stored_record(41472, 1, 384, 216, 3, false);
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), screen.begin(), screen.end());
    const Bytes second = stored_record(8, 1, 8, 8, 1, false);
    file.insert(file.end(), second.begin(), second.end());
    file.insert(file.end(), mono.begin(), mono.end());
    // Built from iterators, the string keeps the zero bytes; a C string would end at the first
    // one.
    put("u.jq3", std::string(file.begin(), file.end()));

    const FlsHandle handle = open("u.jq3");
    ASSERT_GE(handle, 0);
    PictureImageRecord record{};
    ASSERT_EQ(memfile_pict_image_head(handle, &record), 0);
    // The size comes from width, height and format: 384 * 216 * 4 / 8 = 41,472 here, and 8 * 8 / 8
    // = 8 for the 1-bit image below.
    EXPECT_EQ(memfile_pict_image_size(record), 41472u);
    Bytes back(41472);
    ASSERT_EQ(memfile_pict_image_data(handle, back.data(), 41472), 0);
    EXPECT_EQ(back, screen);
    ASSERT_EQ(memfile_pict_plot_head(handle, &record), 0);
    EXPECT_EQ(memfile_pict_image_size(record), 8u);
    Bytes small(8);
    ASSERT_EQ(memfile_pict_plot_data(handle, small.data(), 8), 0);
    EXPECT_EQ(small, mono);
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

TEST_F(PictureFiles, LayersAreFoundByIndex) {
    // Section 1 with two compressed 8 x 8 RGB565 images (128 bytes each).
    Bytes one(128, 0x11);
    Bytes two(128);
    for (size_t i = 0; i < two.size(); ++i) two[i] = static_cast<uint8_t>(i);
    const Bytes s1 = oracle_deflate(one);
    const Bytes s2 = oracle_deflate(two);
    // The 8 stands for two length words of 4 bytes, one in front of each stream. Both layers share
    // a single record, whose count is 2.
    const uint32_t data = static_cast<uint32_t>(8 + s1.size() + s2.size());
    const uint32_t section = 20 + data;
    Bytes file = stored_container(32 + 152 + section);
    const Bytes header = stored_picture_header(152 + section, 0x0002, {0, section});
    file.insert(file.end(), header.begin(), header.end());
    const Bytes record = stored_record(data, 2, 8, 8, 16, true);
    file.insert(file.end(), record.begin(), record.end());
    be32(file, static_cast<uint32_t>(s1.size()));
    file.insert(file.end(), s1.begin(), s1.end());
    be32(file, static_cast<uint32_t>(s2.size()));
    file.insert(file.end(), s2.begin(), s2.end());
    put("l.jq3", std::string(file.begin(), file.end()));

    const FlsHandle handle = open("l.jq3");
    ASSERT_GE(handle, 0);
    Bytes back(128);
    // Layers are numbered from 1. The second is read first, so it has to be found by stepping over
    // the first stream and not by going on from an earlier read. Indexes 0 and 3 are answered with
    // 1.
    ASSERT_EQ(memfile_pict_layer_data(handle, 2, back.data(), 128), 0);
    EXPECT_EQ(back, two);
    ASSERT_EQ(memfile_pict_layer_data(handle, 1, back.data(), 128), 0);
    EXPECT_EQ(back, one);
    EXPECT_EQ(memfile_pict_layer_data(handle, 3, back.data(), 128), 1);
    EXPECT_EQ(memfile_pict_layer_data(handle, 0, back.data(), 128), 1);
    EXPECT_EQ(memfile_pict_image_data(handle, back.data(), 128), 1);  // no section 0
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

TEST_F(PictureFiles, NumberSectionsRoundTrip) {
    ASSERT_EQ(fls_create(path("\\\\fls0\\n.jq3").c_str(), nullptr, 1), FLS_OK);
    FlsHandle handle = open("n.jq3", FLS_OPEN_WRITE);
    ASSERT_GE(handle, 0);
    PictureHeader header{};
    memfile_pict_header_init(&header);
    header.flags = PICTURE_SECTION_LIST | PICTURE_SECTION_LISTS | PICTURE_SECTION_NUMBERS3 |
                   PICTURE_SECTION_SETTINGS;
    // These sizes are not completed later, so they must match what is written below: 56, 80, 44
    // and 16 bytes. They place section 7 at byte 184, section 8 at 240, section 9 at 320 and
    // section 10 at 364.
    header.sizes[7] = 20 + 3 * 12;
    header.sizes[8] = 24 + (10 + 2 * 12) + (10 + 1 * 12);
    header.sizes[9] = 44;
    header.sizes[10] = 16;
    ContainerHeader container{};
    memfile_pict_container_header(0, container);
    EXPECT_EQ(memfile_container_header_write(handle, &container), 0);
    EXPECT_EQ(memfile_pict_header_write(&header, handle), 0);
    // A list whose numbers include a list reference: its binary fields are swapped.
    BcdNumber numbers[3] = {number(1), number(2), {}};
    numbers[2].bytes[0] = 0x20;  // a list reference
    numbers[2].bytes[2] = 0x01;
    numbers[2].bytes[3] = 0x02;
    PictureListHead list{};
    std::memcpy(list.version, "0100", 4);
    // Counts the numbers only, 3 * 12 bytes, without the 20 bytes of the head.
    list.size = 36;
    std::memcpy(list.name, "PGTime\0", 8);
    list.count = 3;
    EXPECT_EQ(memfile_pict_list_head_write(&list, handle), 0);
    EXPECT_EQ(memfile_pict_list_numbers_write(handle, &list, numbers), 0);
    PictureListsHead lists{};
    std::memcpy(lists.version, "0100", 4);
    // The sizes of the two entries, each a 10-byte head (name and count) with its numbers: 10 + 24
    // = 34 and 10 + 12 = 22.
    lists.size = 34 + 22;
    lists.count = 2;
    lists.entry_sizes[0] = 34;
    lists.entry_sizes[1] = 22;
    EXPECT_EQ(memfile_pict_entries_head_write(&lists, handle), 0);
    PictureEntryHead entry{{'P', 'G', 'X', 'L', 'i', 's', 't', 0}, 2};
    EXPECT_EQ(memfile_pict_entry_write(numbers, &entry, handle), 0);
    PictureEntryHead colour{{'P', 'G', 'C', 'o', 'l', 'o', 'r', 0}, 1};
    // The second entry starts at the second number, so its content differs from that of the first
    // entry.
    EXPECT_EQ(memfile_pict_entry_write(numbers + 1, &colour, handle), 0);
    PictureNumbersSection three{};
    memfile_pict_small_init(&three);
    // Only the last of the three numbers is set, so a reader that stops early or is off by one is
    // noticed.
    three.numbers[2] = number(9);
    EXPECT_EQ(memfile_pict_section9_write(handle, &three), 0);
    PictureSettingsSection settings{{'0', '1', '0', '0'}, 8, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(memfile_pict_section10_write(handle, &settings), 0);
    EXPECT_EQ(fls_close(handle), FLS_OK);

    const Bytes file = bytes("n.jq3");
    // The list reference is stored with its count big-endian.
    const size_t third = 184 + 20 + 24;
    // Two numbers of 12 bytes come first, so the reference is at 184 + 20 + 24 = 228. Its bytes 01
    // 02 in memory appear as 02 01 in the file.
    EXPECT_EQ(file[third + 2], 0x02);
    EXPECT_EQ(file[third + 3], 0x01);

    handle = open("n.jq3");
    ASSERT_GE(handle, 0);
    PictureListHead read_list{};
    ASSERT_EQ(memfile_pict_list_head(&read_list, handle), 0);
    EXPECT_EQ(read_list.count, 3);
    EXPECT_EQ(read_list.size, 36u);
    EXPECT_STREQ(read_list.name, "PGTime");
    // The list holds three numbers, but this reader is given no buffer size and delivers two, so
    // room for two is enough.
    BcdNumber two[2] = {};
    ASSERT_EQ(memfile_pict_list_numbers(handle, two), 0);  // only the first two
    EXPECT_EQ(std::memcmp(two, numbers, sizeof two), 0);
    PictureEntryHead read_entry{};
    // Entries are numbered from 1 like the layers. The second lies behind the 34 bytes of the
    // first, and index 3 is answered with 1 further down.
    ASSERT_EQ(memfile_pict_entry_head(handle, 2, &read_entry), 0);
    EXPECT_EQ(read_entry.count, 1);
    EXPECT_EQ(std::memcmp(read_entry.name, "PGColor", 7), 0);
    BcdNumber got[2] = {};
    ASSERT_EQ(memfile_pict_entry_numbers(handle, 1, got, 2), 0);
    EXPECT_EQ(std::memcmp(got, numbers, sizeof got), 0);
    EXPECT_EQ(memfile_pict_entry_numbers(handle, 1, got, 1), -2);  // more than the room
    EXPECT_EQ(memfile_pict_entry_head(handle, 3, &read_entry), 1);
    PictureNumbersSection read_three{};
    ASSERT_EQ(memfile_pict_section9_read(handle, &read_three), 0);
    EXPECT_EQ(read_three.size, 36u);
    EXPECT_EQ(std::memcmp(&read_three.numbers[2], &three.numbers[2], 12), 0);
    PictureSettingsSection read_settings{};
    ASSERT_EQ(memfile_pict_section10_read(&read_settings, handle), 0);
    EXPECT_EQ(read_settings.settings[7], 8);
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

TEST_F(PictureFiles, EmptyListReadsNoNumbers) {
    Bytes file = stored_container(32 + 152 + 20);
    // The section is just the 20-byte head: version 4, size 4, a zero word 2, name 8 and count 2.
    // Flag 0x0080 is bit 7, for section 7.
    const Bytes header = stored_picture_header(172, 0x0080, {0, 0, 0, 0, 0, 0, 0, 20});
    file.insert(file.end(), header.begin(), header.end());
    text(file, "0100", 4);
    be32(file, 0);
    be16(file, 0);
    text(file, "PGTime\0\0", 8);
    be16(file, 0);
    put("e.jq3", std::string(file.begin(), file.end()));
    const FlsHandle handle = open("e.jq3");
    ASSERT_GE(handle, 0);
    BcdNumber numbers[2];
    // The pattern shows whether the reader touches the buffer: success with a count of 0 must
    // leave it as it was.
    std::memset(numbers, 0x5A, sizeof numbers);
    EXPECT_EQ(memfile_pict_list_numbers(handle, numbers), 0);
    EXPECT_EQ(numbers[0].bytes[0], 0x5A);
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

// Headers that claim more than the file or the screen holds are refused, never followed.
TEST_F(PictureFiles, DamagedFilesAreRefused) {
    // The two results are kept apart because a record can be readable (0) while the image it
    // describes is refused.
    struct Case {
        const char* what;
        Bytes file;
        int32_t head;  // memfile_pict_image_head
        int32_t data;  // memfile_pict_image_data
    };
    // Both headers state 1,000 bytes whatever the file really holds, so only the section sizes,
    // the record and the data differ between the cases.
    auto picture = [](uint16_t flags, const std::vector<uint32_t>& sizes, const Bytes& record,
                      const Bytes& data) {
        Bytes file = stored_container(1000);
        const Bytes header = stored_picture_header(1000, flags, sizes);
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), record.begin(), record.end());
        file.insert(file.end(), data.begin(), data.end());
        return file;
    };
    Bytes not_zr = picture(1, {28}, stored_record(8, 1, 8, 8, 1, false), Bytes(8, 1));
    // Byte 32 is the first one behind the container header, the Z of the mark. Everything else in
    // this file is consistent, so the refusal can only come from the mark.
    not_zr[32] = 'X';
    Bytes huge_length;
    be32(huge_length, 0x7FFFFFF0);
    // The data result tells the causes apart: 1 for a section that is not flagged, -2 for a bad
    // header, a bad record or missing image bytes, -3 for a stream that cannot be unpacked. The
    // limits are missed narrowly where possible: 217 rows against 216.
    const Case cases[] = {
        {"no ZR", not_zr, -2, -2},
        {"no section 0", picture(0x0008, {0, 0, 0, 140}, {}, {}), 1, 1},
        {"wider than the screen", picture(1, {40}, stored_record(20, 1, 400, 1, 16, false), {}), 0,
         -2},
        {"taller than the screen", picture(1, {40}, stored_record(20, 1, 1, 217, 16, false), {}), 0,
         -2},
        {"image past the file", picture(1, {40}, stored_record(8, 1, 100, 100, 16, false), {}), 0,
         -2},
        {"section past the file",
         picture(0x0008, {0xFFFFFF00, 0, 0, 140}, stored_record(8, 1, 8, 8, 1, false), {}), 1, 1},
        {"length word past the file",
         picture(1, {40}, stored_record(8, 1, 8, 8, 16, true), huge_length), 0, -3},
        {"short record", picture(1, {40}, Bytes(10, 0), {}), -2, -2},
        {"not compressed data",
         picture(1, {40}, stored_record(8, 1, 8, 8, 16, true), Bytes(100, 0x33)), 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("bad.jq3", std::string(c.file.begin(), c.file.end()));
        const FlsHandle handle = open("bad.jq3");
        ASSERT_GE(handle, 0);
        PictureImageRecord record{};
        EXPECT_EQ(memfile_pict_image_head(handle, &record), c.head);
        Bytes buffer(VRAM_BYTES);
        EXPECT_EQ(memfile_pict_image_data(handle, buffer.data(), VRAM_BYTES), c.data);
        PictureVWindowSection window{};
        // Here it matters that the call returns with an ordinary answer; 0, 1 and the negative
        // errors all pass. The case with 0xFFFFFF00 as the size of section 0 puts the V-Window far
        // behind the end of the file.
        EXPECT_LE(memfile_pict_vwin_read(handle, &window), 1);
        EXPECT_EQ(fls_close(handle), FLS_OK);
    }
    // A header too short to read.
    put("tiny.jq3", "ZR");
    const FlsHandle handle = open("tiny.jq3");
    ASSERT_GE(handle, 0);
    PictureHeader header{};
    // With only two bytes the file ends even before the picture header would begin, at byte 32.
    EXPECT_EQ(memfile_pict_header_read(&header, handle), -2);
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

// A capture file of the whole screen in full colour around a compressed stream.
Bytes full_screen_capture(const Bytes& stream) {
    // Every size is derived from the stream passed in, so even a stream cut short gets headers
    // that agree with the file.
    const uint32_t section = static_cast<uint32_t>(20 + 4 + stream.size());
    Bytes file = stored_container(32 + 152 + section);
    const Bytes header = stored_picture_header(152 + section, 0x0001, {section});
    file.insert(file.end(), header.begin(), header.end());
    const Bytes record =
        stored_record(static_cast<uint32_t>(4 + stream.size()), 1, 384, 216, 16, true);
    file.insert(file.end(), record.begin(), record.end());
    be32(file, static_cast<uint32_t>(stream.size()));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

TEST_F(PictureFiles, LoadingACaptureOntoTheScreen) {
    // These are global variables that another test may have changed; the checks below rely on
    // their starting at 0.
    status_display_mode = 0;
    status_full_colour_mode = 0;
    EXPECT_EQ(memfile_pict_load_screen(5), CALC_ERR_NO_FILE);

    // A memory file under the capture's name.
    std::filesystem::create_directories(pc("Capt"));
    // The name fits but the container type does not, so the type in the header decides. The
    // refusal must also leave the display mode unchanged.
    Bytes memory = byte_image::stored_container(CONTAINER_TYPE_MEMORY_1, 200);
    memory.resize(200, 0);
    put("Capt/Capt05.jq3", std::string(memory.begin(), memory.end()));
    EXPECT_EQ(memfile_pict_load_screen(5), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(status_display_mode, 0);

    // A full-colour capture: a red top-left pixel, then white.
    Bytes image(384 * 216 * 2, 0xFF);
    // Pixels are stored with the high byte first: F8 00 is 0xF800, full red in RGB565. With the
    // bytes swapped the pixel would read 0x00F8.
    image[0] = 0xF8;
    image[1] = 0x00;
    const Bytes file = full_screen_capture(oracle_deflate(image));
    put("Capt/Capt05.jq3", std::string(file.begin(), file.end()));
    EXPECT_EQ(memfile_pict_load_screen(5), 0);
    EXPECT_EQ(disp_vram_get(0, 0), 0xF800);
    EXPECT_EQ(disp_vram_get(1, 0), 0xFFFF);
    // The last pixel of the screen shows that the picture was copied as far as its end.
    EXPECT_EQ(disp_vram_get(383, 215), 0xFFFF);
    // The status bar is asked for the picture's full-colour mode.
    EXPECT_EQ(status_display_mode, STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR);
    EXPECT_EQ(status_full_colour_mode, 1);
    // The loader must release whatever working memory it took from the heap; this is checked again
    // after the refused load.
    EXPECT_EQ(heap_block_count(), 0u);

    // A black capture whose stream breaks off halfway (every size agreeing with the cut file):
    // refused, and the screen keeps what it showed, also where the half stream would reach.
    const Bytes black = oracle_deflate(Bytes(384 * 216 * 2, 0x00));
    // The headers are built around this half stream, so the sizes give nothing away and the break
    // only shows on unpacking.
    const Bytes half(black.begin(), black.begin() + static_cast<ptrdiff_t>(black.size() / 2));
    const Bytes cut = full_screen_capture(half);
    put("Capt/Capt06.jq3", std::string(cut.begin(), cut.end()));
    EXPECT_EQ(memfile_pict_load_screen(6), CALC_ERR_INVALID_TYPE);
    // The screen still holds the red and white capture. Black would replace these pixels if rows
    // were copied before the stream had been unpacked completely.
    EXPECT_EQ(disp_vram_get(0, 0), 0xF800);
    EXPECT_EQ(disp_vram_get(1, 0), 0xFFFF);
    EXPECT_EQ(disp_vram_get(0, 1), 0xFFFF);
    EXPECT_EQ(heap_block_count(), 0u);
}

}  // namespace
