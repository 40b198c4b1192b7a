// The walker under every layout of the byte-order conversion (item_byte_order.h): bounded
// reads of the item's own counts and offsets, and the swaps. Values are always read in memory
// order whatever the direction, and a layout reads a field before it swaps it (take16, take32).
//
// An item is converted only when that is sure to be undone by the conversion back: its copy in
// a scratch area is converted and converted back first, and only when no access fell outside
// the item and the copy came back to the item's bytes is the item itself converted. So an item
// whose own counts reach outside it, or whose parts overlap so that a byte would be swapped
// twice or a count read after it was swapped, is refused untouched. Internal to
// storage/memfile.
#pragma once

#include <cstdint>

#include "storage/memfile/item_byte_order.h"

class ConvWalker {
  public:
    // measure: the pass that converts the item itself, in which the measuring services run.
    ConvWalker(uint8_t* data, uint32_t size, int direction, ItemConvContext& context, bool measure,
               bool& failed)
        : data_(data),
          size_(size),
          direction_(direction),
          context_(context),
          measure_(measure),
          failed_(failed) {}

    // A walker over `length` bytes at offset of this one, sharing everything else; an empty one
    // (already failed) when they do not fit.
    ConvWalker sub(uint64_t offset, uint64_t length);

    uint32_t size() const { return size_; }
    uint8_t* data() const { return data_; }
    int direction() const { return direction_; }
    ItemConvContext& context() const { return context_; }
    // The measuring services of the context, when they may run (the item itself is converted in
    // a measuring context that carries them); null otherwise.
    const ItemConvMeasure* measuring() const {
        const bool on = measure_ && (context_.flags & ITEM_CONV_MEASURE) != 0;
        return on ? context_.measure : nullptr;
    }
    bool swapping() const { return (context_.flags & ITEM_CONV_SWAP) != 0; }
    bool failed() const { return failed_; }
    // Notes a failure; the walk goes on harmlessly (every access is bounded) and is refused.
    void fail() { failed_ = true; }

    // True when length bytes at offset lie inside; notes a failure otherwise.
    bool fits(uint64_t offset, uint64_t length);

    uint8_t byte(uint64_t offset);
    // 16- and 32-bit fields in memory order (0 outside the item).
    uint16_t u16(uint64_t offset);
    uint32_t u32(uint64_t offset);
    // Swaps in a swapping context.
    void swap16(uint64_t offset);
    void swap32(uint64_t offset);
    // Read in memory order, then swapped.
    uint16_t take16(uint64_t offset);
    uint32_t take32(uint64_t offset);
    // Every 16-bit word from first to last (both included).
    void words16(uint64_t first, uint64_t last);

    // count numbers from offset (12 bytes apart; 24 for complex values), each converted; true
    // when one carries the complex mark without being an error value.
    bool numbers(uint64_t offset, uint64_t count);
    bool complexes(uint64_t offset, uint64_t count);

    // The length of the zero-ended token text at offset, two bytes taken after each lead byte
    // (str_is_lead_byte); fails when the text does not end inside.
    uint32_t text_length(uint64_t offset);

  private:
    uint8_t* data_;
    uint32_t size_;
    int direction_;
    ItemConvContext& context_;
    bool measure_;
    bool& failed_;
};

// Converts the item of size bytes with walk (a callable taking a ConvWalker&), first in the
// scratch area there and back, then, when that was exact, in place. → true when converted;
// false, with the item untouched, when it was refused (or is larger than main memory).
bool conv_run_checked(uint8_t* data, uint32_t size, int direction, ItemConvContext& context,
                      void (*walk)(ConvWalker&, const void*), const void* argument);

// The layout of a kind walked over the whole walker (both passes use it).
void conv_walk_item(ConvWalker& w, ItemConvKind kind);
// The line-document layout (notebook documents when folv, else the calculation history).
void conv_walk_linedoc(ConvWalker& w, bool folv);
// The spreadsheet layout.
void conv_walk_sheet(ConvWalker& w);
// The folder records of a packed block, starting at offset of the walker, folders of them;
// each item converted by the kind its names give.
void conv_walk_folders(ConvWalker& w, uint64_t offset, uint32_t folders);
// The packed block of a strip at offset; answers its length (0 after a failure).
uint64_t memfile_convert_strip_items(ConvWalker& w, uint64_t offset);
