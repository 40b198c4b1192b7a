// The progress popup of storage work (see progress_popup.h).
#include "storage/files/progress_popup.h"

namespace {

ProgressCallback installed = nullptr;

}  // namespace

void storage_set_progress_popup(ProgressCallback popup) {
    installed = popup;
}

ProgressCallback storage_progress_popup_installed() {
    return installed;
}

void storage_progress_popup(uint32_t current, uint32_t total) {
    if (installed != nullptr) installed(current, total);
}
