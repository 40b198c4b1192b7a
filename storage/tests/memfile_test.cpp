// Memory files and the main-memory image: the byte image of an empty memory's image, round trips
// of a memory holding every kind of item, the reader's answers to damaged headers and truncated
// files, and a save killed half-way that leaves the old image in place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

#include "storage/alpha.h"
#include "storage/files/be_bytes.h"
#include "storage/files/container_header.h"
#include "storage/fuzz/byte_image.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_folders.h"
#include "storage/memfile/mainmem_image.h"
#include "storage/memfile/memfile_format.h"
#include "storage/memfile/memfile_read.h"
#include "storage/tests/item_test_support.h"
#include "storage/tests/memfile_fixture.h"

namespace {

using item_test::Bytes;
using item_test::real;

using memfile_test::contents;
using memfile_test::fill_memory;
using memfile_test::MemoryContents;

// Runs what in a child process, which alone gets a limit of the bytes a file may grow to:
// true when what answered true.
template <typename What>
bool in_child_with_file_limit(rlim_t bytes, What what) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(what() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class MemfileTest : public MemfileFolderTest {
  protected:
    void SetUp() override {
        MemfileFolderTest::SetUp();
        image_ = base_ / "OFF.jm3";
    }

    // Main memory, the alpha memory and the settings emptied, then the image read back: the
    // load's answer.
    int32_t reload_image(MemfileImageDamage* damage = nullptr) {
        mcs_reset();
        mcs_alpha_reset();
        system_state_reset();
        return memfile_image_load(image_, damage);
    }
    std::filesystem::path image_;
};

TEST_F(MemfileTest, EmptyMemoryImageBytes) {
    ASSERT_EQ(memfile_image_save(image_), 0);
    std::ifstream in(image_, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    using namespace byte_image;
    const uint32_t size = 32 + 20 + 24 + 200 + 20 + 24 + 696;
    ASSERT_EQ(file.size(), size);
    // The header, stored inverted: magic, type 'u', size, kind mark 0xFE, item count 2.
    Bytes header(file.begin(), file.begin() + 32);
    for (uint8_t& b : header) b = static_cast<uint8_t>(~b);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "XFERBLOK");
    EXPECT_EQ(header[8], 'u');
    EXPECT_EQ(be_get32(&header[16]), size);
    EXPECT_EQ(header[21], 0xFE);
    EXPECT_EQ(be_get16(&header[30]), 2);

    Bytes expected;
    text(expected, "SETUP\0\0\0\0\0\0\0\0\0\0\0\0\0", 18);
    be16(expected, 1);
    text(expected, "$GLOBAL\0SETUP\0\0\0", 16);
    expected.push_back(0);
    be32(expected, 200);
    text(expected, "\0\0\0", 3);
    EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 76), expected);
    const auto* setup = reinterpret_cast<const uint8_t*>(&system_state);
    EXPECT_EQ(Bytes(file.begin() + 76, file.begin() + 276), Bytes(setup, setup + 200));

    expected.clear();
    text(expected, "ALPHA MEM\0\0\0\0\0\0\0\0\0", 18);
    be16(expected, 1);
    text(expected, "$GLOBAL\0ALPHAMEM", 16);
    expected.push_back(0);
    be32(expected, 696);
    text(expected, "\0\0\0", 3);
    EXPECT_EQ(Bytes(file.begin() + 276, file.begin() + 320), expected);
}

TEST_F(MemfileTest, ImageRoundTripsEveryKindOfItem) {
    fill_memory();
    MemoryContents before = contents();
    before.erase({"@APLWORK", "WORK"});  // the work folder belongs to the run
    const CalcValue a = mcs_alpha_slot_value(0);
    const CalcValue ans = mcs_alpha_slot_value(28);
    // The list arrives in the file big-endian: the image's bytes differ from memory's.
    ASSERT_EQ(memfile_image_save(image_), 0);
    EXPECT_EQ(contents().size(), before.size() + 1) << "saving changed main memory";

    ASSERT_EQ(reload_image(), 0);
    EXPECT_EQ(contents(), before);
    const CalcValue a_after = mcs_alpha_slot_value(0);
    EXPECT_EQ(std::memcmp(&a, &a_after, sizeof a), 0);
    const CalcValue ans_after = mcs_alpha_slot_value(28);
    EXPECT_EQ(std::memcmp(&ans, &ans_after, sizeof ans), 0);
    EXPECT_EQ(system_state.list_file, 3);
}

// Damaged numbers in the image (digit nibbles above 9, exponent words out of range, a kind
// nibble of a list reference over garbage) come back byte for byte: the reader keeps them
// inert, and the items around them are kept too.
TEST_F(MemfileTest, ImageKeepsDamagedNumbersAsTheyStand) {
    const uint8_t damaged[][12] = {
        {0x0A, 0xBC, 0xDE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x10, 0x05},
        {0x01, 0x23, 0x45, 0, 0, 0, 0, 0, 0, 0, 0x99, 0x99},
        {0x20, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x30, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    fill_memory();
    Bytes list(16 + 12 * std::size(damaged), 0);
    const auto count = static_cast<uint16_t>(std::size(damaged));
    std::memcpy(list.data() + 8, &count, 2);
    for (size_t i = 0; i < std::size(damaged); ++i) {
        std::memcpy(list.data() + 16 + 12 * i, damaged[i], 12);
    }
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "1LIST1", list.size(), list.data()), MCS_OK);
    CalcValue a{};
    std::memcpy(a.bytes, damaged[0], 12);
    mcs_alpha_slot_set(0, a);
    MemoryContents before = contents();
    before.erase({"@APLWORK", "WORK"});  // the work folder belongs to the run
    ASSERT_EQ(memfile_image_save(image_), 0);

    ASSERT_EQ(reload_image(), 0);
    EXPECT_EQ(contents(), before);
    const CalcValue a_after = mcs_alpha_slot_value(0);
    EXPECT_EQ(std::memcmp(a.bytes, a_after.bytes, 12), 0);
}

TEST_F(MemfileTest, MissingImageIsNotFound) {
    EXPECT_EQ(memfile_image_load(image_), FLS_ERR_NOT_FOUND);
}

// Damaged headers and files, each answered with its code; nothing of such a file is stored.
TEST_F(MemfileTest, ReaderAnswersDamagedFiles) {
    ASSERT_EQ(memfile_image_save(image_), 0);
    std::ifstream in(image_, std::ios::binary);
    const Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // Edits of the plain header (re-sealed when asked), then the file written back.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        bool reseal;
        size_t cut;  // bytes removed from the end
        int32_t expected;
    };
    const Case cases[] = {
        {"item count 0", 31, 0, true, 0, FLS_ERR_HEADER_SIZE},
        {"byte 12 altered in a 'u' file", 12, 0x11, false, 0, FLS_ERR_HEADER_FIXED},
        {"no magic", 0, 'Y', true, 0, FLS_ERR_NOT_STORED_FILE},
        {"unknown type byte", 8, 'z', true, 0, FLS_ERR_NOT_STORED_FILE},
        {"wrong check byte", 14, 0x77, false, 0, FLS_ERR_HEADER_CHECK},
        {"truncated", 0, 0, false, 100, FLS_ERR_HEADER_SIZE},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        ContainerHeader header{};
        std::memcpy(header.bytes, file.data(), 32);
        fls_header_invert(header);
        if (c.cut == 0) header.bytes[c.at] = c.value;
        if (c.reseal) {
            const uint8_t count_low = header.bytes[31];
            fls_header_seal(header);
            header.bytes[31] = count_low;
            if (c.at == 31) header.bytes[31] = c.value;
        }
        fls_header_invert(header);
        std::memcpy(file.data(), header.bytes, 32);
        file.resize(file.size() - c.cut);
        std::ofstream(image_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        EXPECT_EQ(memfile_image_load(image_), c.expected) << c.what;
    }
}

// A header that states the file's length whose records promise more than the file holds: the
// memory-file reader ends there; the image's load leaves out the item cut short and reads the
// others.
TEST_F(MemfileTest, RecordsPromisingMoreThanTheFileEndTheReading) {
    fill_memory();
    MemoryContents before = contents();
    before.erase({"@APLWORK", "WORK"});  // the work folder belongs to the run
    ASSERT_EQ(memfile_image_save(image_), 0);
    std::ifstream in(image_, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    file.resize(file.size() - 40);
    ContainerHeader header{};
    std::memcpy(header.bytes, file.data(), 32);
    fls_header_invert(header);
    const uint16_t count = be_get16(header.bytes + 30);
    memfile_header_build(static_cast<uint32_t>(file.size()), header, MEMFILE_GEN3, count);
    fls_header_invert(header);
    std::memcpy(file.data(), header.bytes, 32);
    std::ofstream(image_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    mcs_reset();
    EXPECT_EQ(memfile_read_host(image_), FLS_ERR_HEADER_SIZE);

    // The cut took the last item of main, the folder written last, and 8 bytes of the one
    // before it: the header still counts both.
    MemfileImageDamage damage;
    ASSERT_EQ(reload_image(&damage), MEMFILE_IMAGE_RECORDS_DAMAGED);
    EXPECT_EQ(damage.left_out, 2u);
    ASSERT_EQ(damage.named.size(), 1u);
    EXPECT_EQ(damage.named[0].folder, "main");
    EXPECT_EQ(damage.named[0].item, "MAT_25");  // matrix A
    ASSERT_EQ(before.erase({"main", "MAT_25"}), 1u);
    ASSERT_EQ(before.erase({"main", "STR1"}), 1u);
    EXPECT_EQ(contents(), before);
}

TEST_F(MemfileTest, DamagedImageIsSetAside) {
    std::ofstream(image_, std::ios::binary) << "not an image";
    EXPECT_NE(memfile_image_load(image_), 0);
    EXPECT_TRUE(memfile_image_set_aside(image_));
    EXPECT_FALSE(std::filesystem::exists(image_));
    EXPECT_TRUE(std::filesystem::exists(base_ / MEMFILE_IMAGE_DAMAGED_NAME));
}

// Each damaged image is kept: the second and third beside the first, numbered.
TEST_F(MemfileTest, DamagedImagesAreAllKept) {
    const char* const names[] = {"OFF-damaged.jm3", "OFF-damaged-2.jm3", "OFF-damaged-3.jm3"};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(memfile_image_damaged_name(n + 1), names[n]);
        std::ofstream(image_, std::ios::binary) << "damaged " << n;
        EXPECT_TRUE(memfile_image_set_aside(image_));
        EXPECT_FALSE(std::filesystem::exists(image_));
    }
    for (int n = 0; n < 3; ++n) {
        std::ifstream in(base_ / names[n], std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "damaged " + std::to_string(n)) << names[n];
    }
}

// A copy of a damaged image is kept under the first free name, the image itself staying in
// place; where no copy can be written (the file-size limit stops the write, in a child
// process), the image itself goes under that name.
TEST_F(MemfileTest, ADamagedImageIsKeptAsACopy) {
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ofstream(base_ / MEMFILE_IMAGE_DAMAGED_NAME, std::ios::binary) << "kept before";
    const std::string damaged(4000, 'd');
    std::ofstream(image_, std::ios::binary) << damaged;
    EXPECT_EQ(memfile_image_keep_copy(image_), memfile_image_damaged_name(2));
    EXPECT_EQ(read(base_ / memfile_image_damaged_name(2)), damaged);
    EXPECT_EQ(read(image_), damaged);
    EXPECT_EQ(read(base_ / MEMFILE_IMAGE_DAMAGED_NAME), "kept before");

    EXPECT_TRUE(in_child_with_file_limit(
        1000, [this] { return memfile_image_keep_copy(image_) == memfile_image_damaged_name(3); }));
    EXPECT_FALSE(std::filesystem::exists(image_));
    EXPECT_EQ(read(base_ / memfile_image_damaged_name(3)), damaged);
}

// A save that fails half-way (the file-size limit stops its writes) reports the failure and
// keeps the old image. Run in a child process, which alone gets the limit.
TEST_F(MemfileTest, FailedSaveKeepsTheOldImage) {
    ASSERT_EQ(memfile_image_save(image_), 0);
    const auto before = std::filesystem::file_size(image_);
    EXPECT_TRUE(in_child_with_file_limit(600, [this] {
        fill_memory();
        return memfile_image_save(image_) != 0;
    })) << "the failed save was answered as success";
    EXPECT_EQ(std::filesystem::file_size(image_), before);
    EXPECT_EQ(memfile_image_load(image_), 0);
}

// The process killed while it writes the image, again and again: each time the file is a whole
// image, the old one or the new one.
TEST_F(MemfileTest, KillDuringSaveLeavesAWholeImage) {
    ASSERT_EQ(memfile_image_save(image_), 0);
    fill_memory();
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) (void)memfile_image_save(image_);
        }
        ::usleep(static_cast<useconds_t>(2000 + 1500 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        mcs_reset();
        EXPECT_EQ(memfile_image_load(image_), 0) << "round " << round;
        EXPECT_EQ(mcs_check(nullptr), 0);
        mcs_reset();
        fill_memory();
    }
}

}  // namespace
