// A main-memory image with damaged records: each kind of damage (an item's size, its name, its
// folder's name, a folder's group record, a number's digits inside an item, the setup record)
// costs only the items it touched, and every other item comes back byte for byte; random damage
// anywhere after the header never leaves a name that was not in main memory, nor costs an item
// it did not touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/files/be_bytes.h"
#include "storage/fuzz/byte_image.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_folders.h"
#include "storage/memfile/mainmem_image.h"
#include "storage/memfile/memfile_format.h"
#include "storage/tests/item_test_support.h"
#include "storage/tests/memfile_fixture.h"

namespace {

using item_test::Bytes;
using item_test::real;
using memfile_test::contents;
using memfile_test::MemoryContents;
using Name = std::pair<std::string, std::string>;

constexpr uint32_t HEADER = 32;
constexpr uint32_t ITEM_RECORD = 24;
constexpr uint32_t SIZE_FIELD = byte_image::MEMFILE_RECORD_SIZE_FIELD;
constexpr uint32_t LIST_NUMBERS = 16;  // a list's first number, behind its 16-byte head

// A name as the image's record field of 8 bytes holds it.
bool valid(const std::string& name, int folder) {
    uint8_t bytes[8] = {};
    std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), 8));
    return memfile_name_field_valid(bytes, 8, folder) != 0;
}

class ImageDamage : public MemfileFolderTest {
  protected:
    void SetUp() override {
        MemfileFolderTest::SetUp();
        image_ = base_ / "OFF.jm3";
        memfile_test::fill_memory();
        ASSERT_EQ(mcs_create_in_folder("MYFOLDER", "MORE", 8, "12345678"), MCS_OK);
        if (mcs_folder_find(FOLDER_TRAX4, nullptr, nullptr) != 0) {
            ASSERT_EQ(mcs_folder_create(FOLDER_TRAX4, nullptr), 0);
        }
        Bytes setup(64);
        Bytes samples(120);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i);
        ASSERT_EQ(mcs_create_in_folder(FOLDER_TRAX4, "SETUP1", setup.size(), setup.data()), MCS_OK);
        ASSERT_EQ(mcs_create_in_folder(FOLDER_TRAX4, "SMPL1", samples.size(), samples.data()),
                  MCS_OK);
        before_ = contents();
        before_.erase({FOLDER_APLWORK, "WORK"});  // the work folder belongs to the run
        ASSERT_EQ(memfile_image_save(image_), 0);
        std::ifstream in(image_, std::ios::binary);
        good_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        layout_ = byte_image::memfile_layout(good_);
        ASSERT_EQ(layout_.items.size(), before_.size() + 2);  // and SETUP and ALPHAMEM
    }

    // Main memory, the alpha memory and the settings emptied, then the image read back.
    int32_t load(const Bytes& image, MemfileImageDamage* damage) {
        std::ofstream(image_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        mcs_reset();
        mcs_alpha_reset();
        system_state_reset();
        return memfile_image_load(image_, damage);
    }

    uint32_t record(const std::string& folder, const std::string& item) const {
        return layout_.items.at({folder, item}).first;
    }

    std::filesystem::path image_;
    MemoryContents before_;
    Bytes good_;
    byte_image::MemfileLayout layout_;
};

void overwrite(Bytes& image, uint32_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
}

const Bytes GARBAGE = {0xDE, 0xAD, 0xBE, 0xEF, 0x13, 0x37, 0x42, 0x99,
                       0x88, 0x01, 0x66, 0x55, 0x0F, 0xF0, 0x7F, 0x00};

Bytes garbage(size_t n) {
    return Bytes(GARBAGE.begin(), GARBAGE.begin() + static_cast<ptrdiff_t>(n));
}

TEST_F(ImageDamage, EachKindOfDamageCostsOnlyItsItems) {
    const Name samples{FOLDER_TRAX4, "SMPL1"};
    const Name string{"main", "STR1"};
    const Name notes{"MYFOLDER", "NOTES"};
    const Name setup{MEMFILE_GLOBAL_FOLDER, MEMFILE_SETUP};
    const auto resize = [this](Bytes& image, const Name& item, int32_t change) {
        const uint32_t at = record(item.first, item.second) + SIZE_FIELD;
        be_put32(&image[at],
                 static_cast<uint32_t>(static_cast<int32_t>(be_get32(&image[at])) + change));
    };
    // The second number of the list: digits that are no decimal digits.
    const uint32_t number =
        layout_.items.at({"main", "1LIST3"}).first + ITEM_RECORD + LIST_NUMBERS + 12;
    const SystemState saved = system_state;
    system_state_reset();
    const uint8_t default_list_file = system_state.list_file;
    system_state = saved;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        int32_t answer;
        uint32_t left_out;
        std::vector<Name> named;  // the left-out items whose names stayed readable
        std::vector<Name> lost;   // the items of main memory that do not come back
    };
    const Case cases[] = {
        {"12 bytes over an item's size",
         [&](Bytes& b) {
             overwrite(b, record(samples.first, samples.second) + SIZE_FIELD, garbage(12));
         },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         1,
         {samples},
         {samples}},
        {"an item's size 8 bytes too large",
         [&](Bytes& b) { resize(b, samples, 8); },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         1,
         {samples},
         {samples}},
        {"an item's size 8 bytes too small",
         [&](Bytes& b) { resize(b, samples, -8); },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         1,
         {samples},
         {samples}},
        {"an item's name",
         [&](Bytes& b) { overwrite(b, record("main", "STR1") + 8, garbage(8)); },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         1,
         {},
         {string}},
        {"an item's folder name",
         [&](Bytes& b) { overwrite(b, record("MYFOLDER", "NOTES"), garbage(8)); },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         1,
         {},
         {notes}},
        {"a folder name that is the valid name of another folder",
         [&](Bytes& b) {
             overwrite(b, record("MYFOLDER", "MORE"), Bytes{'O', 'T', 'H', 'E', 'R', 0, 0, 0});
         },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         1,
         {{"OTHER", "MORE"}},
         {{"MYFOLDER", "MORE"}}},
        {"a folder's group record",
         [&](Bytes& b) { overwrite(b, layout_.groups.at("MYFOLDER"), garbage(16)); },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         0,
         {},
         {}},
        {"a folder's item count",
         [&](Bytes& b) { be_put16(&b[layout_.groups.at("MYFOLDER") + 18], 5); },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         0,
         {},
         {}},
        {"a number's digits",
         [&](Bytes& b) { overwrite(b, number + 2, garbage(8)); },
         0,
         0,
         {},
         {}},
        {"the setup record",
         [&](Bytes& b) {
             overwrite(b, record(setup.first, setup.second) + SIZE_FIELD, garbage(12));
         },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         1,
         {setup},
         {}},
        {"two items",
         [&](Bytes& b) {
             overwrite(b, record(samples.first, samples.second) + SIZE_FIELD, garbage(12));
             overwrite(b, record("main", "STR1") + 8, garbage(8));
         },
         MEMFILE_IMAGE_RECORDS_DAMAGED,
         2,
         {samples},
         {samples, string}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = good_;
        c.damage(image);
        MemfileImageDamage damage;
        ASSERT_EQ(load(image, &damage), c.answer);
        EXPECT_EQ(damage.left_out, c.left_out);
        std::vector<Name> named;
        for (const MainmemNamedItem& item : damage.named)
            named.emplace_back(item.folder, item.item);
        EXPECT_EQ(named, c.named);
        MemoryContents expected = before_;
        for (const Name& name : c.lost) expected.erase(name);
        if (c.answer == 0) {
            // The digits are read as they stand, as the item's reader reads every number.
            Bytes& list = expected.at({"main", "1LIST3"}).second;
            const uint32_t at = number + 2 - (record("main", "1LIST3") + ITEM_RECORD);
            std::copy(image.begin() + number + 2, image.begin() + number + 10, list.begin() + at);
        }
        EXPECT_EQ(contents(), expected);
        const bool setup_lost = c.named == std::vector<Name>{setup};
        EXPECT_EQ(system_state.list_file, setup_lost ? default_list_file : 3);
        const CalcValue a = mcs_alpha_slot_value(0);
        const CalcValue forty_two = real(42);
        EXPECT_EQ(std::memcmp(&a, &forty_two, sizeof a), 0);
        EXPECT_EQ(mcs_check(nullptr), 0);
    }
}

// An image of no whole item, or whose header or size is damaged, is refused as a whole.
TEST_F(ImageDamage, AnImageDamagedAsAWholeIsRefused) {
    Bytes no_item = good_;
    for (const auto& [name, place] : layout_.items) overwrite(no_item, place.first, garbage(8));
    Bytes header = good_;
    header[19] ^= 0x40;  // the size it states
    Bytes cut = good_;
    cut.resize(cut.size() - 4);
    for (const Bytes& image : {no_item, header, cut}) {
        MemfileImageDamage damage;
        EXPECT_LT(load(image, &damage), 0);
    }
}

// Random bytes over any stretch after the header: nothing comes back under a name main memory
// did not hold, and every item the stretch did not touch comes back byte for byte.
TEST_F(ImageDamage, RandomDamageCostsOnlyTheItemsItTouches) {
    std::mt19937 random(106);
    std::set<Name> names;
    for (const auto& [name, item] : before_) names.insert(name);
    for (int trial = 0; trial < 600; ++trial) {
        const uint32_t length = 1u + trial % 32;  // 1 to 32 bytes, anywhere
        const uint32_t at =
            HEADER + random() % static_cast<uint32_t>(good_.size() - HEADER - length);
        Bytes image = good_;
        for (uint32_t i = 0; i < length; ++i) image[at + i] = static_cast<uint8_t>(random());
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + std::to_string(length) +
                     " bytes at " + std::to_string(at));
        MemfileImageDamage damage;
        const int32_t answer = load(image, &damage);
        ASSERT_TRUE(answer == 0 || answer == MEMFILE_IMAGE_RECORDS_DAMAGED) << answer;
        ASSERT_EQ(mcs_check(nullptr), 0);
        // A damaged name that is still a valid name cannot be told from a real one; any other
        // stays out.
        const MemoryContents after = contents();
        for (const auto& [name, item] : after) {
            if (names.count(name) != 0) continue;
            EXPECT_TRUE(valid(name.first, 1) && valid(name.second, 0))
                << name.first << "/" << name.second;
        }
        for (const auto& [name, item] : before_) {
            const auto [from, to] = layout_.items.at(name);
            if (at + length <= from || at >= to) {
                const auto found = after.find(name);
                ASSERT_NE(found, after.end()) << "lost " << name.first << "/" << name.second;
                EXPECT_EQ(found->second, item) << name.first << "/" << name.second;
            }
        }
    }
}

}  // namespace
