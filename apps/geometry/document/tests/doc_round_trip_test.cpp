// Round trips of documents that hold every class a document writes, at random coordinates:
// read back, every object matches its original (class, flags, style, name, shape), and the
// document read writes the same bytes again; and random damage of such items, which must give
// either a document or an error and never change main memory (the fuzz target's reader), whose
// seed corpus is the document's item as the application writes it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "apps/geometry/document/fuzz/document_fuzz.h"
#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/model/fuzz/geometry_fuzz.h"
#include "testsupport/fuzz_corpus.h"

using namespace doctest;

namespace {

std::vector<gobject*> Objects(gob_list& list) {
    std::vector<gobject*> out;
    for (gobject* o = list.first(); o != nullptr; o = list.next()) out.push_back(o);
    return out;
}

TEST(DocumentRoundTrip, EveryClassComesBackObjectByObject) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        GeometryDocument* original = geo_fuzz_every_class_document(seed);
        ASSERT_EQ(geo_doc_save_document(*original, nullptr, "RANDOM"), 1) << seed;
        ZRReadMCSFile reader("RANDOM");
        GeometryDocument* read = geo_doc_read_body(reader, nullptr);
        ASSERT_NE(read, nullptr) << seed << " error " << reader.file_system()->error();
        for (const bool figures : {false, true}) {
            const std::vector<gobject*> a =
                Objects(figures ? original->model.figures : original->model.objects);
            const std::vector<gobject*> b =
                Objects(figures ? read->model.figures : read->model.objects);
            ASSERT_EQ(a.size(), b.size()) << seed;
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i]->class_id(), b[i]->class_id()) << seed << " " << i;
                EXPECT_EQ(a[i]->flags & ~0x1000, b[i]->flags & ~0x1000) << seed << " " << i;
                EXPECT_EQ(a[i]->flags2, b[i]->flags2) << seed << " " << i;
                EXPECT_EQ(a[i]->style, b[i]->style) << seed << " " << i;
                EXPECT_STREQ(a[i]->name, b[i]->name) << seed << " " << i;
                EXPECT_TRUE(a[i]->same_geometry(b[i]) || !a[i]->same_geometry(a[i]))
                    << seed << " " << i << " class " << a[i]->class_id();
            }
        }
        EXPECT_EQ(read->animation.animations.count(), 1);
        EXPECT_EQ(read->animation.live_traces(), 1);
        ASSERT_EQ(geo_doc_save_document(*read, nullptr, "AGAIN"), 1);
        EXPECT_EQ(ItemBytes("AGAIN"), ItemBytes("RANDOM")) << seed;
        delete read;
        delete original;
    }
}

TEST(DocumentRoundTrip, RandomDamageIsAnswered) {
    fuzz_geometry_item(nullptr, 0);  // builds the template once
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = 0; run < 300; ++run) {
        std::vector<uint8_t> input(1 + run % 40);
        for (uint8_t& b : input) b = static_cast<uint8_t>(byte(random));
        input[0] = static_cast<uint8_t>(run % 5 == 0 ? 1 : 0);  // mostly edits of the template
        fuzz_geometry_item(input.data(), input.size());
    }
}

// The template's second byte set to 0x28 makes the stream read the document after every object
// it lists, then fail: the refused document must go before its objects, which its lists name.
TEST(DocumentRoundTrip, ADocumentReadBehindItsObjectsIsRefusedWhole) {
    const uint8_t edit[] = {0, 0, 1, 0x28};
    fuzz_geometry_item(edit, sizeof edit);
}

// Items damaged so that objects depend on themselves (an ellipse on its own axis segment, a
// circle and an arc on each other, the inputs the fuzz target found) are refused when read, as
// damaged data: written again, each would have gone round its cycle for ever. The damage is
// written over the item it was found in, checked in, so that a class added to the every-class
// document leaves these items as they are.
TEST(DocumentRoundTrip, ObjectsThatDependOnThemselvesAreRefused) {
    std::ifstream file(QEL_GEOMETRY_CYCLE_BASE, std::ios::binary);
    const std::vector<uint8_t> base{std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>()};
    ASSERT_FALSE(base.empty()) << QEL_GEOMETRY_CYCLE_BASE;
    for (const auto& [name, input] : fuzz_geometry_item_cycles()) {
        const std::vector<uint8_t> bytes = fuzz_geometry_shaped(input.data(), input.size(), base);
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        StoreItem("CYCLE", bytes);
        ZRReadMCSFile reader("CYCLE");
        GeometryDocument* read = geo_doc_read_body(reader, nullptr);
        EXPECT_EQ(read, nullptr) << name;
        EXPECT_EQ(reader.file_system()->error(), ZR_ERR_BAD_FIELD) << name;
        EXPECT_EQ(geo_doc_read_error(reader.file_system()->error()), CALC_ERR_DATA) << name;
        delete read;
        fuzz_geometry_item(input.data(), input.size());
    }
}

TEST(DocumentItemRandom, TheSeedCorpusIsWhatTheApplicationWrites) {
    const FuzzSeeds seeds = fuzz_geometry_item_seeds();
    fuzz_corpus_match(QEL_GEOMETRY_ITEM_FUZZ_CORPUS, seeds);
    for (const auto& [name, input] : seeds) fuzz_geometry_item(input.data(), input.size());
}

}  // namespace
