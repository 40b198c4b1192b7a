// The application's SETUP item and picture-file blocks (see pictplot_items.h).
#include "apps/pictplot/pictplot_items.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "base/heap.h"
#include "storage/app_folders.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/picture_file.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/choice_popup.h"

namespace {

// SETUP: colour, plot type, T start, T step, six zero bytes.
struct SetupItem {
    uint8_t plot_colour;
    uint8_t plot_type;
    BcdNumber t_start;
    BcdNumber t_step;
    uint8_t zero[6];
};
// Both setup functions move this struct as raw bytes, so its layout is the stored format: two
// bytes, two 12-byte numbers and six spare bytes make 32. Reordering or resizing a field would
// change the meaning of items already stored.
static_assert(sizeof(SetupItem) == PICTPLOT_SETUP_SIZE);

constexpr int kSectionTime = 7;
constexpr int kSectionPoints = 8;
constexpr int kSectionNumbers = 9;
constexpr int kSectionSettings = 10;
constexpr int kSectionLastCopied = 11;
// These sizes go into the picture header before any block is written, so each must equal the bytes
// its block really takes. The time block, for instance, is a 20-byte head plus two 12-byte
// numbers, 44 in all.
constexpr uint32_t kVWindowBlock = sizeof(PictureVWindowSection);                 // 140
constexpr uint32_t kTimeBlock = sizeof(PictureListHead) + 2 * sizeof(BcdNumber);  // 44
constexpr uint32_t kSettingsBlock = sizeof(PictureSettingsSection);               // 16
constexpr uint32_t kPointsHead = sizeof(PictureListsHead);                        // 24
constexpr uint32_t kEntryHead = sizeof(PictureEntryHead);                         // 10
constexpr uint32_t kNumber = sizeof(BcdNumber);
// pictplot_file_read_data accepts a settings block only when its first two characters are "01";
// changing them here would make it reject the files written below.
constexpr char kVersion[4] = {'0', '1', '0', '0'};
constexpr char kTimeName[8] = {'P', 'G', 'T', 'i', 'm', 'e', 0, 0};
constexpr char kListNames[3][8] = {{'P', 'G', 'X', 'L', 'i', 's', 't', 0},
                                   {'P', 'G', 'Y', 'L', 'i', 's', 't', 0},
                                   {'P', 'G', 'C', 'o', 'l', 'o', 'r', 0}};
constexpr uint32_t kCopyAlign = 4096;
constexpr uint32_t kCopyChunk = 12288;

// The eight setting bytes of the block, in the block's order.
void settings_out(const PictPlotState& s, uint8_t* out) {
    // The position in this array is the byte's place in the file. settings_in must keep the same
    // order, or saved settings would land in the wrong fields.
    const uint8_t bytes[8] = {s.keep_range_view,   s.plot_colour,     s.set_plot_type,
                              s.set_sketch_colour, s.set_sketch_line, s.set_grid,
                              s.set_axes,          s.set_label};
    std::memcpy(out, bytes, sizeof bytes);
}

void settings_in(const uint8_t* in, PictPlotState& s) {
    s.keep_range_view = in[0];
    s.plot_colour = in[1];
    s.set_plot_type = in[2];
    s.set_sketch_colour = in[3];
    s.set_sketch_line = in[4];
    s.set_grid = in[5];
    s.set_axes = in[6];
    s.set_label = in[7];
}

uint64_t sum_sizes(const PictureHeader& h, int from, int to) {
    // Both ends are included, and a range with to below from gives 0, which copy_sections relies
    // on when it starts at section 0. The 64-bit total keeps the sum from wrapping before callers
    // compare it with UINT32_MAX.
    uint64_t total = 0;
    for (int k = from; k <= to; ++k) total += h.sizes[k];
    return total;
}

// Copies the source's sections from..to (their offsets from the source's own sizes).
int copy_sections(FlsHandle destination, FlsHandle source, const PictureHeader& source_header,
                  int from, int to, int progress) {
    if (from > to) return 0;
    const uint64_t offset = PICTURE_SECTIONS_START + sum_sizes(source_header, 0, from - 1);
    const uint64_t count = sum_sizes(source_header, from, to);
    if (count == 0) return 0;
    if (offset + count > UINT32_MAX) return CALC_ERR_DATA;
    return pictplot_file_copy_bytes(destination, source, static_cast<uint32_t>(count),
                                    static_cast<uint32_t>(offset), progress);
}

// Reads up to PICTPLOT_FILE_POINTS numbers of entry index (1..3) into column of the points;
// the entry's count into count. 0 or 43.
int entry_read(FlsHandle file, int index, PictPlotPoint* points, int column, uint16_t& count) {
    PictureEntryHead head{};
    if (memfile_pict_entry_head(file, index, &head) != 0) return CALC_ERR_DATA;
    count = head.count;
    if (head.count == 0) return 0;
    // Room is taken for the entry's full count because the whole entry is read at once; only the
    // first 50 numbers are then kept. An entry of 60 numbers needs 720 bytes here and fills points
    // 0 to 49.
    auto* numbers = static_cast<BcdNumber*>(heap_alloc(size_t{head.count} * kNumber));
    if (numbers == nullptr) return CALC_ERR_DATA;
    const int32_t read = memfile_pict_entry_numbers(file, index, numbers, head.count);
    if (read == 0) {
        const int n = std::min<int>(head.count, PICTPLOT_FILE_POINTS);
        for (int i = 0; i < n; ++i) {
            // Entry index 1..3 is 1-based while column is 0-based: 0 fills x, 1 fills y and 2
            // fills colour. The writer picks its columns in this same order.
            BcdNumber* slot[3] = {&points[i].x, &points[i].y, &points[i].colour};
            *slot[column] = numbers[i];
        }
    }
    heap_free(numbers);
    return read == 0 ? 0 : int{CALC_ERR_DATA};
}

int block_written(int32_t code) {
    return code == 0 ? 0 : int{CALC_ERR_STORAGE_FULL};
}

}  // namespace

int pictplot_setup_item_write(const PictPlotState& state) {
    // Value initialisation zeroes the spare bytes too, so no stray memory is stored.
    SetupItem item{};
    item.plot_colour = state.plot_colour;
    item.plot_type = state.set_plot_type;
    item.t_start = state.t_start;
    item.t_step = state.t_step;
    (void)mcs_delete_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP);
    (void)mcs_folder_create(FOLDER_PICTPLT, nullptr);  // made on the first write
    return mcs_create_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP, sizeof item, &item) == MCS_OK
               ? 0
               : int{CALC_ERR_MEMORY};
}

int pictplot_setup_item_read(PictPlotState& state) {
    uint32_t size = 0;
    uint32_t data = 0;
    // mcs_read_current below names no item and depends on this lookup having come first. The state
    // is assigned only after both calls succeed.
    if (mcs_data_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP, size, data) != MCS_OK ||
        size != PICTPLOT_SETUP_SIZE) {
        return CALC_ERR_MEMORY;
    }
    SetupItem item{};
    if (mcs_read_current(1, sizeof item, &item) != MCS_OK) return CALC_ERR_MEMORY;
    state.plot_colour = item.plot_colour;
    state.set_plot_type = item.plot_type;
    state.t_start = item.t_start;
    state.t_step = item.t_step;
    return 0;
}

int pictplot_file_read_data(PictPlotState& state, FlsHandle file, PictPlotPoint* points) {
    PictureHeader header{};
    if (memfile_pict_header_read(&header, file) != 0) return CALC_ERR_DATA;
    PictureSettingsSection settings{};
    // A settings block that is absent or unreadable is skipped and the state keeps its values;
    // only a version mismatch stops the load. "0123" would pass and "0200" would give 36.
    if ((header.flags & PICTURE_SECTION_SETTINGS) != 0 &&
        memfile_pict_section10_read(&settings, file) == 0) {
        if (settings.version[0] != '0' || settings.version[1] != '1') return PICTPLOT_ERR_VERSION;
        settings_in(settings.settings, state);
    }
    PictureListHead time{};
    BcdNumber numbers[PICTURE_LIST_NUMBERS] = {};
    // Fewer than two numbers cannot supply both start and step, so the state's times then stay as
    // they are.
    if ((header.flags & PICTURE_SECTION_LIST) != 0 && memfile_pict_list_head(&time, file) == 0 &&
        time.count >= 2 && memfile_pict_list_numbers(file, numbers) == 0) {
        state.t_start = numbers[0];
        state.t_step = numbers[1];
    }
    // Without a points buffer the counts and has_points keep their previous values, while settings
    // and times have already been taken over.
    if (points == nullptr) return 0;
    int count = 0;
    if ((header.flags & PICTURE_SECTION_LISTS) != 0) {
        // Starting at the limit makes the minimum cap the result as well: lists of 60, 45 and 48
        // give 45 points, and one empty list gives none. Elements past the result may be only
        // partly filled.
        count = PICTPLOT_FILE_POINTS;
        for (int column = 0; column < 3; ++column) {
            uint16_t n = 0;
            if (const int code = entry_read(file, column + 1, points, column, n)) return code;
            count = std::min<int>(count, n);
        }
    }
    state.point_count = static_cast<uint16_t>(count);
    state.len_x = static_cast<uint16_t>(count);
    state.len_y = static_cast<uint16_t>(count);
    state.has_points = count != 0 ? 1 : 0;
    return 0;
}

int pictplot_file_copy_bytes(FlsHandle destination, FlsHandle source, uint32_t count,
                             uint32_t source_offset, int progress) {
    // One static buffer serves every call, which keeps 12 KB off the stack but means that two
    // copies must not overlap.
    static uint8_t buffer[kCopyChunk];
    // The total is 5% larger than the copy, so the popup ends near 95%: 1,000,000 bytes are shown
    // against 1,050,000.
    const uint32_t total = count + count / 20;
    if (progress != 0) popup_progress_storage(0, total);
    const int32_t at = fls_tell(destination);
    // The first chunk only reaches the next boundary. At position 5000 the remainder is 904, so
    // 3192 bytes lead to 8192, and full chunks of 12,288 then stay aligned.
    uint32_t chunk = kCopyAlign - (at >= 0 ? static_cast<uint32_t>(at) % kCopyAlign : 0);
    uint32_t done = 0;
    int result = 0;
    while (done < count) {
        const uint32_t n = std::min(chunk, count - done);
        const int32_t got = fls_read(source, static_cast<int32_t>(source_offset + done), buffer,
                                     static_cast<int32_t>(n));
        if (got < 0) {
            result = CALC_ERR_MEMORY;
            break;
        }
        // A read of nothing would leave done unchanged and the loop would never end. A short read
        // is fine, since the next one starts where it stopped.
        if (got == 0) {
            result = CALC_ERR_DATA;
            break;
        }
        if (fls_write(destination, buffer, got) != got) {
            result = CALC_ERR_STORAGE_FULL;
            break;
        }
        done += static_cast<uint32_t>(got);
        chunk = kCopyChunk;
        if (busy_tick_check_break() != 0) {
            result = CALC_ERR_BREAK;
            break;
        }
        if (progress != 0) popup_progress_storage(done, total);
    }
    // Errors leave the loop by break, not return, so that this last popup call is made on every
    // outcome.
    if (progress != 0) popup_progress_storage(0, 0);
    return result;
}

int pictplot_file_write_data(const VWindow& window, const PictPlotState& state, FlsHandle source,
                             FlsHandle destination, const PictPlotPoint* points) {
    const int c = points != nullptr ? std::min<int>(state.point_count, PICTPLOT_FILE_POINTS) : 0;

    ContainerHeader container{};
    PictureHeader source_header{};
    if (memfile_container_header_read(source, &container, 1) != 0 ||
        fls_header_verify(container) != 0 ||
        memfile_pict_header_read(&source_header, source) != 0) {
        return CALC_ERR_DATA;
    }
    const int L = state.pict_kind == PICT_KIND_SERIES ? 4 : 3;
    // The header is edited as a copy because copy_sections still needs the source's own sizes to
    // find its sections.
    PictureHeader header = source_header;
    header.sizes[L] = kVWindowBlock;
    header.sizes[kSectionTime] = kTimeBlock;
    // Two points give 24 + 3 * (10 + 24) = 126 bytes; fifty give 1854. No points means size 0, and
    // the flag is cleared to match.
    header.sizes[kSectionPoints] =
        c > 0 ? kPointsHead + 3 * (kEntryHead + kNumber * static_cast<uint32_t>(c)) : 0;
    header.sizes[kSectionSettings] = kSettingsBlock;
    // Sections past 11 are not copied, so the new file does not declare them.
    for (int k = kSectionLastCopied + 1; k < PICTURE_SECTION_COUNT; ++k) header.sizes[k] = 0;
    header.flags &= 0x0FFF;
    header.flags |= PICTURE_SECTION_SETTINGS | PICTURE_SECTION_LIST |
                    (L == 4 ? PICTURE_SECTION_VWINDOW2 : PICTURE_SECTION_VWINDOW);
    if (c > 0) {
        header.flags |= PICTURE_SECTION_LISTS;
    } else {
        header.flags &= static_cast<uint16_t>(~PICTURE_SECTION_LISTS);
    }
    const uint64_t total = PICTURE_SECTIONS_START + sum_sizes(header, 0, kSectionLastCopied);
    if (total > UINT32_MAX) return CALC_ERR_DATA;
    // The picture header's total leaves out the container header, while the container records the
    // full file length.
    header.total = static_cast<uint32_t>(total - CONTAINER_HEADER_SIZE);
    fls_header_set_size(static_cast<uint32_t>(total), container);

    if (fls_seek(destination, 0) < 0 ||
        memfile_container_header_write(destination, &container) != 0 ||
        memfile_pict_header_write(&header, destination) != 0) {
        return CALC_ERR_STORAGE_FULL;
    }
    // From here everything is written in ascending section order without another seek, so each
    // step must produce exactly the size declared above. Only this first copy shows progress.
    if (const int code = copy_sections(destination, source, source_header, 0, L - 1, 1)) {
        return code;
    }

    PictureVWindowSection vwin{};
    memfile_pict_vwin_init(&vwin);
    std::memcpy(vwin.numbers, window.value, sizeof vwin.numbers);
    if (const int code = block_written(memfile_pict_vwin_write(destination, &vwin))) return code;
    // The V-Window section of the other picture kind is carried over unchanged: section 4 by this
    // copy for a single picture, section 3 by the previous one for a series.
    if (const int code = copy_sections(destination, source, source_header, L + 1, 6, 0)) {
        return code;
    }

    PictureListHead time{};
    std::memcpy(time.version, kVersion, sizeof kVersion);
    time.size = 2 * kNumber;
    std::memcpy(time.name, kTimeName, sizeof kTimeName);
    time.count = 2;
    const BcdNumber t[2] = {state.t_start, state.t_step};
    if (const int code = block_written(memfile_pict_list_head_write(&time, destination))) {
        return code;
    }
    if (const int code = block_written(memfile_pict_list_numbers_write(destination, &time, t))) {
        return code;
    }

    if (c > 0) {
        PictureListsHead head{};
        std::memcpy(head.version, kVersion, sizeof kVersion);
        const uint32_t entry = kEntryHead + kNumber * static_cast<uint32_t>(c);
        // This size leaves out the 24-byte head that the header's section size includes: for two
        // points 3 * 34 = 102 against 126.
        head.size = 3 * entry;
        head.count = 3;
        for (uint32_t& size : head.entry_sizes) size = entry;
        if (const int code = block_written(memfile_pict_entries_head_write(&head, destination))) {
            return code;
        }
        // The array holds 50 numbers, which is enough only because c was capped at that limit.
        BcdNumber column[PICTPLOT_FILE_POINTS];
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < c; ++i) {
                const BcdNumber* of[3] = {&points[i].x, &points[i].y, &points[i].colour};
                column[i] = *of[k];
            }
            PictureEntryHead entry_head{};
            std::memcpy(entry_head.name, kListNames[k], sizeof entry_head.name);
            entry_head.count = static_cast<uint16_t>(c);
            if (const int code =
                    block_written(memfile_pict_entry_write(column, &entry_head, destination))) {
                return code;
            }
        }
    }
    // The source offset still skips the source's old point lists, whatever size the new ones have.
    if (const int code = copy_sections(destination, source, source_header, kSectionNumbers,
                                       kSectionNumbers, 0)) {
        return code;
    }

    PictureSettingsSection settings{};
    std::memcpy(settings.version, kVersion, sizeof kVersion);
    settings.size = sizeof settings.settings;
    settings_out(state, settings.settings);
    if (const int code = block_written(memfile_pict_section10_write(destination, &settings))) {
        return code;
    }
    return copy_sections(destination, source, source_header, kSectionLastCopied, kSectionLastCopied,
                         0);
}
