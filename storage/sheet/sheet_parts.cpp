// The packed attribute and condition parts of a sheet item: packing, unpacking, the condition
// store's byte order and the loading of a sheet's parts (see sheet_items.h).
#include <algorithm>
#include <cstring>

#include "storage/app_folders.h"
#include "storage/files/zip.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_check.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_layout.h"
#include "storage/storage_hooks.h"

namespace {

// The packing buffer both packings use in turn.
uint8_t packing_buffer[SHEET_COND_CAPACITY];

// Adding 3 and clearing the two low bits gives the next multiple of 4: 5 becomes 8 and 8 stays 8.
uint32_t round4(uint32_t n) {
    return (n + 3) & ~3u;
}

// Works byte by byte, so the field may lie at an odd address.
void swap16_at(uint8_t* p) {
    std::swap(p[0], p[1]);
}

void swap32_at(uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// The current sheet's name: the current-sheet record, else "@SNAME".
void current_item_name(char* out) {
    // The copy below brings no terminator of its own, so the zeroed ninth byte is what ends a name
    // of the full 8 characters.
    std::memset(out, 0, 9);
    if (sheet_current.name[0] != '\0') {
        std::memcpy(out, sheet_current.name, strnlen(sheet_current.name, 8));
    } else {
        sheet_current_name(out);
    }
}

// The item's data position and size; false when it is missing or too short for a head.
bool item_at(const char* name, uint32_t& data, uint32_t& size) {
    return mcs_item_find(FOLDER_SSHEET, name, &size, nullptr, nullptr, &data) == 0 &&
           size >= SHEET_HEAD_SIZE;
}

// The packed bytes of the part whose head lies at offset of the item (of size bytes): their
// address and length, checked against the part's size from the trailer.
bool part_bytes(const uint8_t* base, uint32_t size, uint32_t offset, uint32_t part_size,
                const uint8_t*& packed, uint32_t& length) {
    // A part shorter than its head is refused before the head is copied, and the sum is taken in
    // 64 bits so that a large size cannot wrap past the test.
    if (part_size < SHEET_PART_HEAD_SIZE || uint64_t{offset} + part_size > size) return false;
    SheetPartHead head{};
    std::memcpy(&head, base + offset, sizeof head);
    // The head counts the padded bytes, as insert_part writes them, so the length handed out may
    // include up to three zero bytes behind the packed data.
    if (uint64_t{head.packed} + SHEET_PART_HEAD_SIZE != part_size) return false;
    packed = base + offset + SHEET_PART_HEAD_SIZE;
    length = head.packed;
    return true;
}

// Where the item's parts lie: the attribute part's and the condition part's offsets.
struct Parts {
    // For a part the trailer does not flag, the offset is the place where it would stand: conds_at
    // is then the trailer's own offset, and attrs_at equals conds_at.
    SheetItemTrailer trailer;
    uint32_t attrs_at;
    uint32_t conds_at;
};

// The item is laid out as cells, attribute part, condition part, trailer, so the offsets are
// counted back from the end. With 40 bytes of attributes and 60 of conditions, conds_at is 60
// bytes and attrs_at 100 bytes in front of the trailer.
bool parts_of(const uint8_t* base, uint32_t size, Parts& parts) {
    parts = Parts{};
    if (base[1] != 1 || !sheet_trailer_read(base, size, parts.trailer)) return false;
    const SheetItemTrailer& t = parts.trailer;
    const uint32_t conds = t.conds != 0 ? t.conds_size : 0;
    parts.conds_at = size - SHEET_TRAILER_SIZE - conds;
    parts.attrs_at = parts.conds_at - (t.attrs != 0 ? t.attrs_size : 0);
    return true;
}

// The current sheet item a packing goes into: its name, place, size and parts.
struct PackTarget {
    // Position, size and part offsets describe the item before any change. After the first cut or
    // insertion they are stale and item_at must be asked again.
    char name[9];
    uint32_t data;
    uint32_t size;
    bool packed;  // it ends with a trailer
    Parts parts;
};

bool pack_target(PackTarget& t) {
    t = PackTarget{};
    current_item_name(t.name);
    if (!item_at(t.name, t.data, t.size)) return false;
    t.packed = mcs_at(t.data)[1] == 1;
    // An item without a trailer is a valid target and keeps zeroed parts; one that claims a
    // trailer that cannot be read is refused.
    return !t.packed || parts_of(mcs_at(t.data), t.size, t.parts);
}

// Unpacks the attribute part into the array: true when it gives exactly the whole array.
bool unpack_attrs(const uint8_t* packed, uint32_t length) {
    // Goes in as the room in the array and comes back as the unpacked size. A short result counts
    // as failure too, and the reset then removes whatever was partly written.
    uint32_t out = SHEET_ATTR_COUNT;
    if (zip_uncompress_buffer(sheet_attr_array, &out, packed, length) != ZIP_OK ||
        out != SHEET_ATTR_COUNT) {
        sheet_attrs_reset();
        return false;
    }
    return true;
}

// The tail of a packing: a part head and P packed bytes (padded) in packing_buffer order, at
// offset of the item, then the trailer at its end, then head byte 1 = 1. 0 or 4.
int insert_part(const char* name, uint32_t offset, uint32_t packed_length,
                const SheetItemTrailer& trailer) {
    // The packed length is padded to a multiple of 4 with zeros, so 13 bytes are stored as 16 and
    // the head records 16.
    const uint32_t p = round4(packed_length);
    const SheetPartHead head{1, p, 1, 0};
    std::memset(packing_buffer + packed_length, 0, p - packed_length);
    // Expects an item whose old trailer has already been cut. Each failed insertion takes back the
    // ones before it, so that the caller can restore a trailer with repair_trailer.
    if (mcs_item_insert_bytes(FOLDER_SSHEET, name, offset, sizeof head, &head) != 0) return 4;
    if (mcs_item_insert_bytes(FOLDER_SSHEET, name, offset + sizeof head, p, packing_buffer) != 0) {
        (void)mcs_item_cut_bytes(FOLDER_SSHEET, name, offset, sizeof head);
        return 4;
    }
    // The two insertions made the item longer, so its end has to be looked up again before the
    // trailer can go there.
    uint32_t data = 0;
    uint32_t size = 0;
    if (!item_at(name, data, size) ||
        mcs_item_insert_bytes(FOLDER_SSHEET, name, size, sizeof trailer, &trailer) != 0) {
        (void)mcs_item_cut_bytes(FOLDER_SSHEET, name, offset, sizeof head + p);
        return 4;
    }
    if (!item_at(name, data, size)) return 4;
    // Set only once the trailer is in place, because parts_of takes this byte as the promise that
    // the item ends with one.
    mcs_at(data)[1] = 1;
    return 0;
}

// After a cut of the item's trailer (and the parts named) that could not be followed by the new
// part: the item gets back a trailer for what it still holds, or loses its packed flag.
void repair_trailer(const char* name, const SheetItemTrailer& kept) {
    uint32_t data = 0;
    uint32_t size = 0;
    if (!item_at(name, data, size)) return;
    // With no part left there is nothing for a trailer to describe, and the item goes back to
    // plain cells.
    if (kept.attrs == 0 && kept.conds == 0) {
        mcs_at(data)[1] = 0;
        return;
    }
    // If even the trailer cannot be inserted, the flag must go, or parts_of would read the item's
    // last bytes as a trailer.
    if (mcs_item_insert_bytes(FOLDER_SSHEET, name, size, sizeof kept, &kept) != 0 &&
        item_at(name, data, size)) {
        mcs_at(data)[1] = 0;
    }
}

// The condition store cleared to the empty store, or unpacked again from the item's part.
void cond_store_from_item(const char* name) {
    SheetCondStore& store = sheet_cond_store();
    uint32_t data = 0;
    uint32_t size = 0;
    Parts parts{};
    const uint8_t* packed = nullptr;
    uint32_t length = 0;
    // The conditions run in order, each relying on the one before. A missing item, a missing part
    // or a part that does not unpack all end in the empty store.
    if (item_at(name, data, size) && parts_of(mcs_at(data), size, parts) &&
        parts.trailer.conds != 0 &&
        part_bytes(mcs_at(data), size, parts.conds_at, parts.trailer.conds_size, packed, length) &&
        sheet_cond_restore(packed, length) == 0) {
        return;
    }
    sheet_cond_store_clear(store);
}

}  // namespace

// Direction 0 turns a stored image into host order, any other value turns it back. Only the head,
// the text table and the text records are converted; the value and reserved tables and areas are
// passed over unchanged.
bool sheet_cond_image_byte_order(uint8_t* data, uint32_t size, int direction) {
    if (size < SHEET_HEAD_SIZE) return false;
    const bool to_machine = direction == 0;
    auto head = [&] {
        for (int i = 0; i < 3; ++i) swap16_at(data + 2 + 2 * i);
        swap32_at(data + 8);
        swap32_at(data + 12);
    };
    // The walk needs the head in host order, so it is swapped first on the way in and last on the
    // way out.
    if (to_machine) head();
    SheetStoreHead h{};
    std::memcpy(&h, data, sizeof h);
    // The counts are signed, so both ends of their range are tested before they are used to
    // compute offsets.
    bool ok = h.values >= 0 && h.reserved >= 0 && h.texts >= 0 && h.values <= SHEET_COLUMNS &&
              h.reserved <= SHEET_COLUMNS && h.texts <= SHEET_COLUMNS;
    // The tables hold 4 bytes per entry in the order value, reserved, text. With 2 value, 1
    // reserved and 3 text entries the text table starts 12 bytes behind the head, and the areas 24
    // bytes behind it.
    const uint64_t text_table = SHEET_HEAD_SIZE + 4 * uint64_t(ok ? h.values + h.reserved : 0);
    uint64_t at = text_table + 4 * uint64_t(ok ? h.texts : 0) + h.value_area + h.reserved_area;
    ok = ok && text_table + 4 * uint64_t(h.texts) <= size;
    for (int c = 0; ok && c < h.texts; ++c) {
        uint8_t* slot = data + text_table + 4 * c;
        // The slot is read between the two possible swaps, so the length is in host order in both
        // directions. The record's count below is handled the same way.
        if (to_machine) swap32_at(slot);
        const uint32_t length = sheet_get32(slot);
        if (!to_machine) swap32_at(slot);
        // A column without text has no record, so the position in the text area does not move.
        if (length == 0) continue;
        if (at + length > size || length < 4) {
            ok = false;
            break;
        }
        uint8_t* record = data + at;
        if (to_machine) swap32_at(record);
        const uint32_t n = sheet_get32(record);
        if (!to_machine) swap32_at(record);
        if (4 + 4 * uint64_t{n} > length) {
            ok = false;
            break;
        }
        // Entry e lies at 4 * e because the count takes the record's first 4 bytes. Only the first
        // two bytes of an entry change places; the other two stay as they are.
        for (uint32_t e = 1; e <= n; ++e) swap16_at(record + 4 * e);
        at += length;
    }
    // Swapped even after a failed check. A following call with direction 0 then stops at the same
    // place and undoes exactly the swaps made here, which sheet_cond_save relies on.
    if (!to_machine) head();
    return ok;
}

bool sheet_cond_byte_order(int direction) {
    SheetCondStore& store = sheet_cond_store();
    return sheet_cond_image_byte_order(store.data, std::min(store.used, SHEET_COND_CAPACITY),
                                       direction);
}

// Replaces the condition store with the unpacked part. Returns 0, or 4 with the store left empty,
// so a partly read image never remains.
int sheet_cond_restore(const uint8_t* packed, uint32_t length) {
    SheetCondStore& store = sheet_cond_store();
    uint32_t out = SHEET_COND_CAPACITY;
    std::memset(store.data, 0, sizeof store.data);
    if (zip_uncompress_buffer(store.data, &out, packed, length) == ZIP_OK) {
        store.used = out;
        // A ref with the store's address and no name makes the layout functions work on the
        // condition store instead of a sheet item.
        SheetStoreRef ref{&store, {}};
        SheetLayout layout{};
        // The byte order comes first, since the layout and record checks read their fields in host
        // order.
        if (sheet_cond_byte_order(0) && sheet_layout_read(ref, layout) &&
            sheet_store_records_ok(layout)) {
            return 0;
        }
    }
    sheet_cond_store_clear(store);
    return 4;
}

int sheet_cond_save() {
    // With no conditions in use nothing is written, and a condition part already in the item stays
    // as it is.
    if (sheet_current.conds_in_use == 0) return 0;
    SheetCondStore& store = sheet_cond_store();
    // The store itself is converted for packing and turned back right after it, before the result
    // is looked at, so that the store in memory is in host order again on each way out.
    if (!sheet_cond_byte_order(1)) {
        (void)sheet_cond_byte_order(0);
        return 4;
    }
    uint32_t packed = sizeof packing_buffer;
    const int32_t zipped = zip_compress_buffer(packing_buffer, &packed, store.data,
                                               std::min(store.used, SHEET_COND_CAPACITY));
    (void)sheet_cond_byte_order(0);
    if (zipped != ZIP_OK) return 4;
    // The room checks below use the padded length, because that is what insert_part adds.
    const uint32_t p = round4(packed);
    PackTarget target{};
    if (!pack_target(target)) return 4;
    const char* name = target.name;
    const Parts& parts = target.parts;
    uint32_t data = target.data;
    uint32_t size = target.size;
    SheetItemTrailer kept{};  // what the item keeps when the new part cannot follow the cut
    if (target.packed) {
        const SheetItemTrailer& t = parts.trailer;
        // The attribute part stays in the item during this save, so it is what a repaired trailer
        // would have to describe.
        kept = SheetItemTrailer{t.attrs, 0, t.attrs_size, 0};
        if (t.conds != 0) {
            // Replacing a part needs room only for its growth, as the cut frees the old head,
            // bytes and trailer. From 100 to 120 packed bytes, 20 free bytes are enough.
            const uint32_t old_p = t.conds_size - SHEET_PART_HEAD_SIZE;
            if (old_p < p && mcs_free_room() < p - old_p) {
                // The new conditions do not fit, so the store goes back to those the item still
                // holds.
                cond_store_from_item(name);
                return 4;
            }
            // The condition part and the trailer are neighbours, so one cut removes both.
            if (mcs_item_cut_bytes(FOLDER_SSHEET, name, parts.conds_at,
                                   t.conds_size + SHEET_TRAILER_SIZE) != 0) {
                return 4;
            }
        } else {
            // The trailer is cut and written again at the same size, so it does not count here.
            if (mcs_free_room() < SHEET_PART_HEAD_SIZE + p) return 4;
            if (mcs_item_cut_bytes(FOLDER_SSHEET, name, size - SHEET_TRAILER_SIZE,
                                   SHEET_TRAILER_SIZE) != 0) {
                return 4;
            }
        }
    } else if (mcs_free_room() < p + SHEET_PART_HEAD_SIZE + SHEET_TRAILER_SIZE) {
        // Such an item has no trailer yet, so room for one was needed as well. There is no earlier
        // part to fall back on, and the store is emptied.
        sheet_cond_store_clear(store);
        return 4;
    }
    // After the cuts the item ends where the new condition part belongs, so its fresh size is the
    // insertion offset.
    if (!item_at(name, data, size)) return 4;
    const SheetItemTrailer trailer{kept.attrs, 1, kept.attrs_size, SHEET_PART_HEAD_SIZE + p};
    if (insert_part(name, size, packed, trailer) != 0) {
        repair_trailer(name, kept);
        sheet_cond_store_clear(store);
        return 4;
    }
    return 0;
}

int sheet_attr_save() {
    if (sheet_current.attrs_in_use == 0) return 0;
    uint32_t packed = sizeof packing_buffer;
    if (zip_compress_buffer(packing_buffer, &packed, sheet_attr_array, SHEET_ATTR_COUNT) !=
        ZIP_OK) {
        return 4;
    }
    const uint32_t p = round4(packed);
    PackTarget target{};
    if (!pack_target(target)) return 4;
    const char* name = target.name;
    const Parts& parts = target.parts;
    uint32_t data = target.data;
    uint32_t size = target.size;
    SheetItemTrailer kept{};
    if (target.packed) {
        const SheetItemTrailer& t = parts.trailer;
        // The mirror of sheet_cond_save: here the condition part is what stays in the item.
        kept = SheetItemTrailer{0, t.conds, 0, t.conds_size};
        if (t.attrs != 0) {
            const uint32_t old_p = t.attrs_size - SHEET_PART_HEAD_SIZE;
            if (old_p < p && mcs_free_room() < p - old_p) {
                const uint8_t* bytes = nullptr;
                uint32_t length = 0;
                // The array falls back to the attributes saved in the item. The reset comes first
                // so that defaults remain if that part cannot be read.
                sheet_attrs_reset();
                if (part_bytes(mcs_at(data), size, parts.attrs_at, t.attrs_size, bytes, length)) {
                    (void)unpack_attrs(bytes, length);
                }
                return 4;
            }
            // Only the attribute part goes here, since the condition part lies between it and the
            // trailer. The trailer needs a cut of its own.
            if (mcs_item_cut_bytes(FOLDER_SSHEET, name, parts.attrs_at, t.attrs_size) != 0) {
                return 4;
            }
        } else if (mcs_free_room() < SHEET_PART_HEAD_SIZE + p) {
            sheet_attrs_reset();
            return 4;
        }
        // The first cut may have shortened the item, so the trailer's place is computed from a
        // fresh size.
        if (!item_at(name, data, size) ||
            mcs_item_cut_bytes(FOLDER_SSHEET, name, size - SHEET_TRAILER_SIZE,
                               SHEET_TRAILER_SIZE) != 0) {
            repair_trailer(name, kept);
            return 4;
        }
    } else if (mcs_free_room() < p + SHEET_PART_HEAD_SIZE + SHEET_TRAILER_SIZE) {
        sheet_attrs_reset();
        return 4;
    }
    if (!item_at(name, data, size)) return 4;
    // The attribute part belongs in front of the condition part, which now ends the item. In an
    // item of 1000 bytes with a 60-byte condition part it goes in at 940.
    const uint32_t conds = kept.conds != 0 ? kept.conds_size : 0;
    const SheetItemTrailer trailer{1, kept.conds, SHEET_PART_HEAD_SIZE + p, kept.conds_size};
    if (insert_part(name, size - conds, packed, trailer) != 0) {
        repair_trailer(name, kept);
        sheet_attrs_reset();
        return 4;
    }
    return 0;
}

int sheet_parts_load() {
    // Everything is reset before the item is looked at, so a failed load leaves default
    // attributes, an empty condition store and both in-use flags at 0.
    sheet_attrs_reset();
    sheet_cond_store_clear(sheet_cond_store());
    sheet_current.attrs_in_use = 0;
    sheet_current.conds_in_use = 0;
    char name[9];
    current_item_name(name);
    uint32_t data = 0;
    uint32_t size = 0;
    if (!item_at(name, data, size) || sheet_item_check(mcs_at(data), size) != 0) return 4;
    const uint8_t* base = mcs_at(data);
    // An item without packed parts is a normal sheet, and the defaults set above are its
    // attributes and conditions.
    if (base[1] != 1) return 0;
    Parts parts{};
    if (!parts_of(base, size, parts)) return 4;
    const uint8_t* packed = nullptr;
    uint32_t length = 0;
    // A part that does not unpack is no error for the load. Its in-use flag stays 0, which makes
    // sheet_attr_save leave the item's part untouched.
    if (parts.trailer.attrs != 0 &&
        part_bytes(base, size, parts.attrs_at, parts.trailer.attrs_size, packed, length) &&
        unpack_attrs(packed, length)) {
        sheet_current.attrs_in_use = 1;
    }
    // Independent of the attributes: one part can load while the other fails.
    if (parts.trailer.conds != 0 &&
        part_bytes(base, size, parts.conds_at, parts.trailer.conds_size, packed, length) &&
        sheet_cond_restore(packed, length) == 0) {
        sheet_current.conds_in_use = 1;
    }
    return 0;
}

void sheet_cond_reload() {
    char name[9];
    current_item_name(name);
    uint32_t data = 0;
    uint32_t size = 0;
    if (!item_at(name, data, size)) storage_error_box(CALC_ERR_MEMORY);
    // Drops the changes made in memory. The in-use flag is not touched here.
    cond_store_from_item(name);
}
