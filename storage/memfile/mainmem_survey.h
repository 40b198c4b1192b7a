// The check of a main-memory image's records before it is read: which items stand whole in the
// file, which were damaged, and the image of the whole ones alone, so that one damaged item does
// not cost the others. The image is the one memfile_image_save writes (mainmem_image.h), whose
// records follow fixed rules: every record on a multiple of 4, the groups "SETUP" and "ALPHA MEM"
// and then one group a folder, each item under the group of its folder, names zero-filled, the
// three bytes behind an item's size zero, a kind that some type byte has, a size that is a
// multiple of 4 and lies inside the file, and the records tiling the file to its end.
//
// An item counts as whole when its record keeps every rule and the record behind its data is
// one again (or the file ends there). Where the records stop keeping the rules, the walk looks
// ahead, 4 bytes at a time, for the next record that does and whose own next one does too, and
// goes on from there: what lies between is left out. A record that keeps the rules but whose
// data would run over such a record (its size is damaged) is left out too; its names are kept for
// the report when they are valid names. Damage inside an item's data that leaves its record whole
// is not seen here: the item is read as it stands, as the reader reads every item.
//
// Pure functions over bytes; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A left-out item whose folder and item names were still valid names.
struct MainmemNamedItem {
    std::string folder;
    std::string item;
};

struct MainmemSurvey {
    bool damaged = false;                 // some record broke the rules (nothing lost, perhaps)
    std::vector<uint32_t> whole;          // the offsets of the whole items' records, in file order
    uint32_t left_out = 0;                // items left out, with or without a name
    std::vector<MainmemNamedItem> named;  // those of them whose names were readable
};

// Surveys the image of size bytes whose header (32 bytes, its item count header_count) was
// found good.
MainmemSurvey memfile_image_survey(const uint8_t* bytes, uint32_t size, uint16_t header_count);
// The image of the survey's whole items alone, in their order: a header (stored form, the
// whole size and the item count), and a group record of each item's folder ("SETUP" and
// "ALPHA MEM" for the two global items) before each run of items of one folder.
std::vector<uint8_t> memfile_image_rebuild(const uint8_t* bytes, const MainmemSurvey& survey);
// 1 when the field of n bytes (zero-filled after its end) holds a name that main memory keeps
// for a folder (folder 1) or an item (folder 0): not empty, zero after its first zero byte, no
// two-byte character cut at the field's end, and no control character, except, for an item,
// a last character of value 1 to 31 (the function memories' numbers). 0 otherwise.
int memfile_name_field_valid(const uint8_t* field, uint32_t n, int folder);
