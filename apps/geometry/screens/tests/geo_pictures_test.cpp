// Background pictures and picture files: Store Picture's file (its size, its image, the overwrite
// question, an old file kept when the new one cannot be written), the V-Window conversions, a
// background that is missing or no picture, a picture file with the document and its import
// (a damaged document never reaches the work item).
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "base/key_queue.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_path.h"
#include "storage/files/picture_file.h"
#include "storage/geometry/geom_stream_format.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/picture_files.h"

namespace geoscreen {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t be32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

std::vector<FlsChar> wide(const std::string& text) {
    std::vector<FlsChar> path(FLS_PATH_BUFFER, 0);
    fls_narrow_to_wstr(text.c_str(), path.data(), FLS_PATH_BUFFER);
    return path;
}

BcdNumber bcd(const char* text) {
    BcdNumber n{};
    number_from_work(geo_num_from_text(text), n);
    return n;
}

class GeoPictures : public GeoScreen {
  protected:
    fs::path pict(const std::string& name) const { return user_ / "FLASH_Folder" / "Pict" / name; }
    // Runs work on the calculator thread between two keys and waits until it is done.
    void on_calc(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        key_queue_post_work([&] {
            work();
            done.store(true);
        });
        for (int i = 0; i < 3000 && !done.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(done.load());
    }
    // Store Picture as picture memory n from the Properties menu.
    void store_picture(int n) {
        ASSERT_TRUE(type("OPTN RIGHT 5 EXE"));
        ASSERT_TRUE(type(std::to_string(n) + " EXE"));
    }
};

TEST_F(GeoPictures, StorePictureWritesTheDrawingAreaWithItsWindow) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));
    store_picture(1);
    const Bytes file = file_bytes(pict("Pict01.jq3"));
    ASSERT_GT(file.size(), 348u);
    // The picture header at 32: section 0's size is the image record, the length word and the
    // compressed image; the file is that and 348 more bytes.
    const uint32_t section0 = be32(file, 32 + 24);
    const uint32_t compressed = be32(file, 184 + 20);
    EXPECT_EQ(section0, 20 + 4 + compressed);
    EXPECT_EQ(file.size(), compressed + 348);
    // The image: 384 x 192 in 4-bit codes, the two points black, nothing of the cursor.
    std::vector<uint8_t> image(384 * 192 / 2);
    uLongf size = image.size();
    ASSERT_EQ(uncompress(image.data(), &size, file.data() + 184 + 24, compressed), Z_OK);
    ASSERT_EQ(size, image.size());
    auto code = [&](int x, int y) {
        const uint8_t b = image[y * 192 + x / 2];
        return x % 2 == 0 ? b >> 4 : b & 0x0F;
    };
    EXPECT_EQ(code(66, 36), 0);
    EXPECT_EQ(code(316, 156), 0);
    EXPECT_EQ(code(330, 170), 7) << "the cursor is not in the picture";
    // The V-Window section after the image: "0100", 132, Xmin..
    const size_t vwin = 184 + section0;
    EXPECT_EQ(file[vwin], '0');
    EXPECT_EQ(be32(file, vwin + 4), 132u);
}

// With the measurement box shown the picture still holds the whole drawing area: the figure
// under the box, not the box.
TEST_F(GeoPictures, StorePictureUnderTheBoxTakesTheFigureNotTheBox) {
    open();
    // A segment along the row 176, which the box covers, selected; the box shown.
    ASSERT_TRUE(
        type("F3 2 1 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE 3 DOWN DOWN DOWN DOWN DOWN DOWN "
             "DOWN EXE EXIT"));
    ASSERT_TRUE(type("2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE VARS EXIT"));
    ASSERT_EQ(geo_box_shown, 1);
    png("box_shown");
    store_picture(2);
    const Bytes file = file_bytes(pict("Pict02.jq3"));
    ASSERT_GT(file.size(), 348u);
    const uint32_t compressed = be32(file, 184 + 20);
    std::vector<uint8_t> image(384 * 192 / 2);
    uLongf size = image.size();
    ASSERT_EQ(uncompress(image.data(), &size, file.data() + 184 + 24, compressed), Z_OK);
    auto code = [&](int x, int y) {
        const uint8_t b = image[y * 192 + x / 2];
        return x % 2 == 0 ? b >> 4 : b & 0x0F;
    };
    int segment = 0;
    int box_black = 0;
    for (int x = 80; x <= 300; ++x) segment += code(x, 177) != 7 ? 1 : 0;
    for (int x = 80; x <= 300; ++x) box_black += code(x, 185) != 7 ? 1 : 0;
    EXPECT_GT(segment, 200) << "the segment under the box";
    EXPECT_EQ(box_black, 0) << "the value field's black is not in the picture";
}

TEST_F(GeoPictures, AnOverwriteIsAskedAndAFailedOneKeepsTheOldFile) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE"));
    store_picture(2);
    const Bytes first = file_bytes(pict("Pict02.jq3"));
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(type("F3 EXE 3 EXE"));
    store_picture(2);
    png("overwrite_question");
    ASSERT_TRUE(type("F6"));  // No
    EXPECT_EQ(file_bytes(pict("Pict02.jq3")), first);
    // The storage is full, so the new picture cannot be written beside the old one: the old one
    // stays whole and the box says why.
    {
        const FileSizeLimit full(64);  // far less than a picture
        ASSERT_TRUE(full.ok());
        store_picture(2);
        ASSERT_TRUE(type("F1"));  // Yes
    }
    png("storage_full");
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(file_bytes(pict("Pict02.jq3")), first);
    store_picture(2);
    ASSERT_TRUE(type("F1"));
    EXPECT_NE(file_bytes(pict("Pict02.jq3")), first);
}

TEST(GeoPictureWindow, TheVWindowConversionsRoundTrip) {
    const BcdNumber window[3] = {bcd("-7.64"), bcd("7.68"), bcd("0.02")};
    BcdNumber vwin[11] = {};
    ASSERT_EQ(geo_pict_vwin_from_window(vwin, window), 0);
    GeoNum xdot{};
    number_to_work_a(vwin[9], xdot);
    EXPECT_NEAR(geo_num_to_double(xdot), 15.32 / 383, 1e-13);
    BcdNumber back[3] = {};
    ASSERT_EQ(geo_pict_window_from_vwin(back, vwin), 0);
    for (int i = 0; i < 3; ++i) {
        GeoNum a{};
        GeoNum b{};
        number_to_work_a(window[i], a);
        number_to_work_a(back[i], b);
        EXPECT_NEAR(geo_num_to_double(a), geo_num_to_double(b), 1e-12) << i;
    }
    // A V-Window whose y pixel is not its x pixel is no window of the application.
    vwin[4] = bcd("100");
    EXPECT_EQ(geo_pict_window_from_vwin(back, vwin), 28);
}

TEST_F(GeoPictures, AMissingBackgroundLoadsNothingAndShowsNoBox) {
    open();
    int loaded = -1;
    on_calc([&] {
        const auto path = wide("\\\\fls0\\NOTHERE.jq3");
        loaded = geo_background_read(path.data());
    });
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(geo_screen_ready, 1) << "no box";
}

TEST_F(GeoPictures, APictureWithoutADocumentKeepsTheWorkItem) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE"));
    bool ok = false;
    const FlsWidePath path = write_test_picture("PLAIN.jq3", 16, 384, 192, &ok);
    ASSERT_TRUE(ok);
    int window_result = -1;
    int import_result = -1;
    const Bytes before = [] {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_item_find(FOLDER_GEOM, "@IMAGE", &size, nullptr, nullptr, &data) != 0)
            return Bytes{};
        return Bytes(mcs_at(data), mcs_at(data) + size);
    }();
    ASSERT_FALSE(before.empty());
    on_calc([&] {
        BcdNumber window[3] = {};
        window_result = geo_pict_read_window(path.c_str(), window);
        import_result = geo_pict_import_document(path.c_str());
    });
    EXPECT_EQ(window_result, 28);
    EXPECT_EQ(import_result, 0);
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_GEOM, "@IMAGE", &size, nullptr, nullptr, &data), 0);
    EXPECT_EQ(Bytes(mcs_at(data), mcs_at(data) + size), before);
}

TEST_F(GeoPictures, SaveAsWithABackgroundCarriesTheDocumentAndADamagedOneIsRefused) {
    open();
    bool ok = false;
    const FlsWidePath background = write_test_picture("BACK.jq3", 16, 384, 192, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));
    int saved = -1;
    on_calc([&] {
        geo_doc_set_background_path(*geo_document, background.c_str());
        const auto target = wide("\\\\fls0\\WITHDOC.jq3");
        saved = geo_pict_save_with_document(target.data());
    });
    ASSERT_EQ(saved, 0);
    const Bytes file = file_bytes(user_ / "FLASH_Folder" / "WITHDOC.jq3");
    ASSERT_GT(file.size(), 348u);
    EXPECT_EQ((file[32 + 22] << 8 | file[32 + 23]), 0x0A09)
        << "image, V-Window, section 9, document";
    // Its window is read and its document replaces the work item.
    int window_result = -1;
    int imported = -1;
    on_calc([&] {
        (void)mcs_item_delete(FOLDER_GEOM, "@IMAGE");
        const auto target = wide("\\\\fls0\\WITHDOC.jq3");
        BcdNumber window[3] = {};
        window_result = geo_pict_read_window(target.data(), window);
        imported = geo_pict_import_document(target.data());
    });
    EXPECT_EQ(window_result, 0);
    EXPECT_EQ(imported, 0);
    EXPECT_TRUE(item_exists("@IMAGE"));
    // The same file with its document's bytes damaged: nothing of it reaches the work item.
    Bytes damaged = file;
    const uint32_t document_at = static_cast<uint32_t>(damaged.size()) - 40;
    for (uint32_t i = document_at; i < damaged.size(); ++i) damaged[i] = 0xFF;
    {
        std::ofstream out(user_ / "FLASH_Folder" / "DAMAGED.jq3", std::ios::binary);
        out.write(reinterpret_cast<const char*>(damaged.data()),
                  static_cast<std::streamsize>(damaged.size()));
    }
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_GEOM, "@IMAGE", &size, nullptr, nullptr, &data), 0);
    const Bytes before(mcs_at(data), mcs_at(data) + size);
    int refused = -1;
    on_calc([&] {
        const auto target = wide("\\\\fls0\\DAMAGED.jq3");
        refused = geo_pict_import_document(target.data());
    });
    EXPECT_EQ(refused, 43);
    ASSERT_EQ(mcs_item_find(FOLDER_GEOM, "@IMAGE", &size, nullptr, nullptr, &data), 0);
    EXPECT_EQ(Bytes(mcs_at(data), mcs_at(data) + size), before);
    EXPECT_FALSE(item_exists("@IMPORT"));
}

}  // namespace
}  // namespace geoscreen

namespace geoscreen {
namespace {

TEST_F(GeoPictures, ABackgroundThatIsNoPictureShowsOnlyInvalidType) {
    open();
    std::ofstream(user_ / "FLASH_Folder" / "NOTES.txt") << "no picture";
    on_calc([&] {
        const auto path = wide("\\\\fls0\\NOTES.txt");
        geo_doc_set_background_path(*geo_document, path.data());
    });
    text_audit_start();
    ASSERT_TRUE(type("SHIFT MENU EXIT"));  // leaving SETUP loads the background
    png("invalid_type");
    int boxes = 0;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const std::string text(reinterpret_cast<const char*>(text_audit_note(i)->text));
        if (text.find("Invalid Type") != std::string::npos) ++boxes;
        EXPECT_EQ(text.find("Data ERROR"), std::string::npos);
    }
    text_audit_stop();
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_screen_ready, 1);
}

}  // namespace
}  // namespace geoscreen
