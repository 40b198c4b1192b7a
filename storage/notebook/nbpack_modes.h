// The packing modes' own operations, which nbpack_save, nbpack_load, nbpack_store and
// nbpack_restore (nbpack.cpp) choose between, and the packed block they share. Inside the
// notebook packing only. Calculator thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/files/fls_types.h"
#include "storage/notebook/nbpack.h"

// ---- The packed block ----------------------------------------------------------------------

// The size estimate of a packing of the mode: the record, the snapshot, the folder records'
// heads and the bytes main memory uses in the folders the mode may carry.
uint32_t nbpack_estimate(NbpackMode mode);
// Starts a block: a record with the snapshot size and the version, then the mode's snapshot
// (the snapshot's older form of 100 setup bytes for older versions).
void nbpack_block_begin(NbpackMode mode, uint16_t version, std::vector<uint8_t>& block);
// Completes the record once the folder records are appended: the total (the block's size plus
// extra, the header of a file), the folder count and the version's mark.
void nbpack_block_seal(std::vector<uint8_t>& block, uint16_t folders, uint32_t extra);
// Checks a block that came back, in host order, of size bytes (plus extra counted in its
// total): the record agrees with the size and every folder record is sound. Fills record.
bool nbpack_block_check(const uint8_t* block, uint32_t size, uint32_t extra, NbpackRecord& record);
// Applies the block's snapshot of the mode.
void nbpack_block_apply_snapshot(NbpackMode mode, const uint8_t* block, const NbpackRecord& record,
                                 int all_setup);
// Puts the checked block's folders back (nbpack_unpack_folders).
int nbpack_block_unpack(const uint8_t* block, const NbpackRecord& record, uint32_t size);

// ---- The modes ------------------------------------------------------------------------------

// Packs into the notebook file target (NBPACK_MODE_FILE); size_only answers the file's size.
// popup shows the picture files' copy and a storage optimisation (null: nothing).
int32_t nbpack_file_save(const FlsChar* target, int size_only, ProgressCallback popup);
// Unpacks the notebook file source; clear_first empties the carried folders first (after the
// file passed its checks). A missing file gives a fresh document.
int nbpack_file_load(const FlsChar* source, bool clear_first);
// Packs into the open strip of the document (NBPACK_MODE_STRIP) or into EDIT_PAC
// (NBPACK_MODE_EDIT); size_only answers the estimate.
int32_t nbpack_item_save(NbpackMode mode, int size_only);
// Unpacks from the open strip or from EDIT_PAC; clear_first as for files.
int nbpack_item_load(NbpackMode mode, bool clear_first);

// After a strip was unpacked: when the strip's line record (the one holding its data word at
// data) lacks the converted mark (byte 11), the strip was packed with the older screen's
// V-Windows. Their dot values (numbers 4 and 11) are divided by 3 in "VWIN", "VWINR" and the six
// V-Window memories, the graph memories GMEM1 to GMEM20 of "@GRAPH" and D_MEM and D_MEMG of
// "@DYNA" are deleted, and the mark is set. A marked strip is left alone.
void nbpack_older_strip_convert(int32_t data);
