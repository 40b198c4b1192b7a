// Items a viewer row shows in another state than the stored one, kept aside while the row draws
// and put back afterwards: a copy in the applications' scratch folder under a name of its own,
// copied back over the item (or the item deleted when it did not exist before). Internal to the
// viewer; calculator thread.
#pragma once

#include <cstdint>

// One kept item. Made before the row changes the item; put_back() after the row has drawn.
struct MsgKeptItem {
    char folder[9];
    char item[9];
    char copy[9];
    bool existed;  // the item was there when it was kept
    bool copied;   // and its copy was made
};

// Keeps the item of the folder (a copy under copy_name in "@APLWORK").
MsgKeptItem msgview_keep(const char* folder, const char* item, const char* copy_name);
// Keeps a list of main memory named by its list code and number (storage/list_items.h).
MsgKeptItem msgview_keep_list(int code, int number, const char* copy_name);
// Puts the item back as it was kept.
void msgview_put_back(const MsgKeptItem& kept);
