// The storage-memory area against a model: long random sequences of operations keep the area
// consistent and match the model.

#include "storage/tests/mcs_area_fixture.h"

namespace {

// Keeps a plain map of what the area should hold and, for each random operation, works out the
// expected code from the map before calling the area. The order inside each step matters: free
// room and the item are looked up first, the map is then changed only if the expected code is 0,
// and the real call comes last. The expected codes therefore also pin down which check comes first
// when several refusals apply. After a step the consistency check, the free room and the anchors'
// references are compared, and at intervals every directory and item as well.
struct Model {
    struct Item {
        uint8_t type;
        Bytes data;
    };
    // (folder, name) -> item.
    std::map<std::pair<std::string, std::string>, Item> items;
    // Each item costs its data plus a 20-byte directory entry. Folders add nothing, because their
    // table has a fixed size.
    uint32_t used() const {
        uint32_t u = 0;
        for (const auto& [k, v] : items) u += static_cast<uint32_t>(v.data.size()) + 20;
        return u;
    }
    // 61,440 is the room of an empty area, 64,048 - 2,608. No pages are taken in this test, so
    // items alone reduce it.
    uint32_t free_room() const { return 61440 - used(); }
    // The pointer goes straight into the map. Inserting other items leaves it valid, but erasing
    // its own item does not, so branches that erase must not read it afterwards.
    Item* find(const std::string& f, const std::string& n) {
        auto it = items.find({f, n});
        return it == items.end() ? nullptr : &it->second;
    }
};

TEST_F(McsAreaProperty, RandomOperationsKeepTheAreaConsistentAndMatchTheModel) {
    // The fixed seed makes each run repeat the same sequence, so a reported step number can be
    // reproduced. Adding or removing a pick() call changes everything after it.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1; n must be above zero, which is why callers with a size of 0 add 2.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<std::string> folders = {"system", "@LOCAL7", "main", "@APLWORK"};
    // No name is longer than eight bytes, so different names give different keys and the map needs
    // no shortening of its own. "A" and "a" are separate items.
    const char* const names[] = {"A", "B", "a", "LONGNAME", "\xE5\x41", "X1", "Y", "ZZ", "0"};
    Model model;

    // Anchors never touched by the random operations: their references must follow them.
    struct Anchor {
        const char* folder;
        const char* name;
        // Made once and never renewed, so it has to keep up with every shift of the area.
        McsHandle ref;
    };
    // One anchor in the lowest folder, one in main and one in the topmost folder, so shifts are
    // seen at different heights.
    Anchor anchors[] = {{"system", "~anc", 0}, {"main", "~anc", 0}, {"@APLWORK", "~anc", 0}};
    for (Anchor& a : anchors) {
        ASSERT_EQ(mcs_item_write(a.folder, a.name, 0x85, 12, pattern(12, 99).data()), 0);
        a.ref = mcs_main_ref_make(data_pos(a.folder, a.name), 12);
        // Anchors occupy room and appear in directories, 3 * 32 = 96 bytes in all, so the model
        // must count them too.
        model.items[{a.folder, a.name}] = {0x85, pattern(12, 99)};
    }

    const auto random_size = [&] {
        // The large sizes make the area run full: three items of 16,000 take 48,060 bytes, and a
        // fourth no longer fits in 61,440.
        static const uint32_t sizes[] = {4, 8, 12, 40, 400, 4000, 16000};
        return sizes[pick(7)];
    };
    int successes = 0;
    for (int step = 0; step < 4000; ++step) {
        const std::string f = folders[pick(static_cast<int>(folders.size()))];
        const std::string n = names[pick(9)];
        Model::Item* it = model.find(f, n);
        // Taken before the model changes, because the room checks apply to the state before the
        // operation.
        const uint32_t free = model.free_room();
        const int op = pick(10);
        int expected = 0;
        int got = 0;
        std::string what;
        if (op == 0 || op == 1) {  // write
            uint32_t size = random_size();
            // One write in twenty gets a size that is not a multiple of four, which must be
            // refused before anything else is looked at.
            if (pick(20) == 0) size += 2;
            const uint8_t type = static_cast<uint8_t>(0x80 + pick(16));
            const Bytes data = pattern(size, static_cast<uint8_t>(step));
            what = "write";
            if (size % 4 != 0) {
                expected = MCS_CODE_SIZE_ALIGN;
            } else if (it == nullptr) {
                // A new item also needs its entry: with 1,000 bytes free, 980 fits and 984 does
                // not.
                expected = free < size + 20 ? MCS_CODE_NO_ROOM_CREATE : 0;
                if (expected == 0) model.items[{f, n}] = {type, data};
            } else {
                // A rewrite needs only the difference, so 400 to 4,000 takes 3,600. The size
                // comparison comes first because the unsigned subtraction would wrap for a
                // shrinking item.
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
            // Reaches one step past the end: for 12 bytes the offsets are 0, 4, 8, 12 and 16,
            // where 12 appends and 16 is refused.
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
                // Growing adds zero bytes in front of the old data, not behind it.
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
            // Random ranges seldom match the whole item, so one cut in four asks for exactly that
            // and exercises deletion by cutting.
            if (pick(4) == 0) {
                offset = 0;
                count = size;
            }
            what = "cut";
            // Cutting nothing succeeds even when the item does not exist, so this test comes
            // before the lookup result.
            if (count == 0) {
                expected = 0;
            } else if (it == nullptr) {
                expected = MCS_CODE_ITEM_NOT_FOUND;
            } else if (offset == 0 && count == size) {
                model.items.erase({f, n});
            } else if (offset > size) {
                // An offset equal to the size passes here and fails the range check instead, since
                // count is at least 4 by now.
                expected = MCS_CODE_CUT_OFFSET;
            } else if (offset + count > size) {
                expected = MCS_CODE_CUT_RANGE;
            } else {
                it->data.erase(it->data.begin() + offset, it->data.begin() + offset + count);
            }
            got = mcs_item_cut_bytes(f.c_str(), n.c_str(), offset, count);
        } else if (op == 6) {  // overwrite
            const uint32_t size = it == nullptr ? 0 : static_cast<uint32_t>(it->data.size());
            // Unlike the other edits, offset and count need no alignment. For 12 bytes, count 13
            // is too long for the item, offset 12 is outside it, and offset 8 with count 5 runs
            // past the end.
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
                // A move needs room for a full second copy, even onto itself or onto an existing
                // item. Moves that pass this can no longer fail the two room checks below, which
                // then concern copies only.
                expected = MCS_CODE_NO_ROOM_MOVE;
            } else if (move && self) {
                // Must be caught before the general branch, which would store the item and then
                // erase it under the same key.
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
            // At most three user folders are added, F4 to F6. The continue skips this step's
            // comparisons; the next step that reaches them covers the new folder.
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
                // Copied by value first, since the erase below destroys what the pointer refers
                // to.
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
        // Checked after refusals as well, so a refused operation must not use or release any room.
        ASSERT_EQ(mcs_free_room(), model.free_room()) << "step " << step;
        for (const Anchor& a : anchors) {
            // The reference must lead to the same address as a fresh lookup by name, and the line
            // below checks that the bytes there are intact.
            ASSERT_EQ(mcs_handle_data(a.ref), mcs_at(data_pos(a.folder, a.name))) << step;
            ASSERT_EQ(Bytes(mcs_handle_data(a.ref), mcs_handle_data(a.ref) + 12), pattern(12, 99));
        }
        if (step % 50 == 0 || step == 3999) {
            // Every directory in key order and every item's bytes as the model has them.
            for (const std::string& fold : folders) {
                int index = 0;
                ASSERT_EQ(mcs_folder_find(fold.c_str(), nullptr, &index), 0);
                std::vector<std::string> expected_names;
                // The map sorts names by unsigned byte values, as the directory does, so filtering
                // one folder already gives the expected order, with "\xE5\x41" after "~anc".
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
    // Guards against a run that matches only because nearly everything was refused.
    EXPECT_GT(successes, 1500);
}

}  // namespace
