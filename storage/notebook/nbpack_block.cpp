// The packed block shared by every mode but the work file: its record, its settings snapshot and
// the checks of a block that comes back (see nbpack_modes.h).
#include <algorithm>
#include <cstring>

#include "storage/memfile/memfile_fixup.h"
#include "storage/memfile/setup_snapshot.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/notebook/nbpack_modes.h"

namespace {

// Packing runs in a fixed order: begin lays down the record and snapshot, the folder records go
// behind them, and seal completes the record once the block has its final length. On the way back
// the check comes first, because applying the snapshot and unpacking the folders both trust the
// record's sizes.
constexpr uint16_t VERSION_MARK = 0x8003;

}  // namespace

uint32_t nbpack_estimate(NbpackMode mode) {
    // Counts the snapshot at its present size, not its reserve: 3 folders and a 100-byte snapshot
    // give 16 + 100 + 48 plus the work size.
    NbpackFolderName list[NBPACK_MAX_FOLDERS];
    const int count = nbpack_folder_list(mode, list);
    return NBPACK_RECORD_SIZE + memfile_snapshot_size(mode) +
           NBPACK_FOLDER_HEAD * static_cast<uint32_t>(count) + nbpack_work_size(mode);
}

void nbpack_block_begin(NbpackMode mode, uint16_t version, std::vector<uint8_t>& block) {
    // Room for the largest snapshot, since the save has no bound of its own; the resize below cuts
    // the block to the bytes written.
    block.assign(NBPACK_RECORD_SIZE + memfile_snapshot_reserve(mode), 0);
    // Versions 512 and 256 carry only the first 100 setup bytes.
    const int all_setup = version == NBPACK_VERSION ? 1 : 0;
    const uint32_t snapshot = memfile_snapshot(mode, block.data() + NBPACK_RECORD_SIZE,
                                               SNAPSHOT_SAVE, all_setup, nullptr);
    block.resize(NBPACK_RECORD_SIZE + snapshot);
    NbpackRecord record{};
    record.snapshot = snapshot;
    record.version = version;
    std::memcpy(block.data(), &record, sizeof record);
}

void nbpack_block_seal(std::vector<uint8_t>& block, uint16_t folders, uint32_t extra) {
    NbpackRecord record{};
    std::memcpy(&record, block.data(), sizeof record);
    // extra counts bytes outside the block, such as a file's 32-byte header: 500 bytes in the
    // block give 532.
    record.total = static_cast<uint32_t>(block.size()) + extra;
    record.folders = folders;
    if (record.version == NBPACK_VERSION) {
        const uint16_t mark = VERSION_MARK;
        const uint16_t format = memfile_region_format_word();
        std::memcpy(record.mark, &mark, sizeof mark);
        std::memcpy(record.mark + 2, &format, sizeof format);
    } else {
        std::memcpy(record.mark, "Pack", 4);
    }
    std::memcpy(block.data(), &record, sizeof record);
}

bool nbpack_block_check(const uint8_t* block, uint32_t size, uint32_t extra, NbpackRecord& record) {
    if (block == nullptr || size < NBPACK_RECORD_SIZE) return false;
    std::memcpy(&record, block, sizeof record);
    // In 64 bits, as a snapshot size of 0xFFFFFFF8 plus 16 would wrap to 8 and pass the bound.
    const uint64_t head = uint64_t{NBPACK_RECORD_SIZE} + record.snapshot;
    if (uint64_t{record.total} != uint64_t{size} + extra || head > size) return false;
    return nbpack_folders_valid(block + head, static_cast<uint32_t>(size - head), record.folders);
}

void nbpack_block_apply_snapshot(NbpackMode mode, const uint8_t* block, const NbpackRecord& record,
                                 int all_setup) {
    // Applied from a buffer that holds the largest snapshot of the mode, so that a short one
    // never makes the restore read past it.
    std::vector<uint8_t> snapshot(std::max(record.snapshot, memfile_snapshot_reserve(mode)), 0);
    std::copy_n(block + NBPACK_RECORD_SIZE, record.snapshot, snapshot.data());
    (void)memfile_snapshot(mode, snapshot.data(), SNAPSHOT_RESTORE, all_setup, nullptr);
}

int nbpack_block_unpack(const uint8_t* block, const NbpackRecord& record, uint32_t size) {
    // size is the block's own length without extra; a head beyond it would wrap the subtraction.
    const uint32_t head = NBPACK_RECORD_SIZE + record.snapshot;
    return nbpack_unpack_folders(block + head, size - head, record.folders);
}
