// The notebook work file (see fls_workfile.h).
#include "storage/files/fls_workfile.h"

#include "base/host.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"

const FlsChar FLS_WORKFILE_PATH[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'F', 'O', 'L',
                                     'V',  'W',  'O', 'R', 'K', '.', 't',  'm', 'p', 0};

namespace {

constexpr int32_t ZERO_STEP = 32;

}  // namespace

// A file that exists but does not open for reading counts as missing here, which sends
// fls_workfile_reset down its creating branch.
int fls_workfile_exists() {
    const FlsHandle handle = fls_open(FLS_WORKFILE_PATH, FLS_OPEN_READ);
    if (handle < 0) return 0;
    fls_close(handle);
    return 1;
}

int32_t fls_workfile_reset() {
    if (fls_workfile_exists() != 0) {
        std::filesystem::path host_path;
        // The attributes must be reset before the zeroing, which opens the file for writing.
        if (fls_host_path(FLS_WORKFILE_PATH, host_path) != FLS_OK ||
            fls_clear_attributes(host_path) != FLS_OK) {
            return FLS_ERR_TOO_MANY_OPEN;
        }
        return fls_workfile_zero();
    }
    // The mode of fls_create is meant here: any value but FLS_CREATE_FOLDER makes a file.
    const int32_t created = fls_create(FLS_WORKFILE_PATH, nullptr, FLS_OPEN_READ);
    if (created != FLS_OK) return created;
    const FlsHandle handle = fls_open(FLS_WORKFILE_PATH, FLS_OPEN_WRITE);
    if (handle < 0) return handle;
    const int32_t closed = fls_close(handle);
    // The handle is already closed; its value only tells success (not negative) from an error and
    // must not be used for access.
    return closed < 0 ? closed : handle;
}

int32_t fls_workfile_zero() {
    const FlsHandle handle = fls_open(FLS_WORKFILE_PATH, FLS_OPEN_WRITE);
    if (handle < 0) return handle;
    static const uint8_t zeros[ZERO_STEP] = {};
    int32_t result = FLS_OK;
    // The length is asked again on each pass because the last write may extend the file: 40 bytes
    // are written at 0 and 32, and the loop ends at 64. An empty file stays empty.
    for (int32_t offset = 0; offset < fls_size(handle); offset += ZERO_STEP) {
        const int32_t moved = fls_seek(handle, offset);
        const int32_t written = moved < 0 ? moved : fls_write(handle, zeros, ZERO_STEP);
        if (written < 0) {
            result = written;
            // Must come before fls_close, while the handle is still open.
            fls_discard_on_close(handle);
            break;
        }
    }
    const int32_t closed = fls_close(handle);
    // A write failure takes precedence over a failure of the close.
    return result != FLS_OK ? result : (closed < 0 ? closed : FLS_OK);
}

int32_t fls_workfile_read(int32_t offset, void* buffer, int32_t count) {
    (void)host_user_folder();  // builds the user folder when it is missing
    const FlsHandle handle = fls_open(FLS_WORKFILE_PATH, FLS_OPEN_READ);
    if (handle < 0) return handle;
    const int32_t got = fls_read(handle, offset, buffer, count);
    fls_close(handle);
    return got;
}

int32_t fls_workfile_write(const void* buffer, int32_t count, int32_t offset) {
    const FlsHandle handle = fls_open(FLS_WORKFILE_PATH, FLS_OPEN_WRITE);
    if (handle < 0) return handle;
    if (offset < 0) {
        fls_close(handle);
        return 0;  // the position right after opening
    }
    int32_t result = fls_seek(handle, offset);
    if (result >= 0) result = fls_write(handle, buffer, count);
    const int32_t closed = fls_close(handle);
    // The handle is closed before any error is answered, and the error of the seek or write wins
    // over that of the close.
    if (result < 0) return result;
    return closed < 0 ? closed : result;
}
