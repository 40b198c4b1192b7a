// Picture files of the calculator (".jq3") dropped on the window: the file is copied into a work
// file in the storage root's folder, its picture is read back through the storage-file layer and
// the picture-file reader, and the work file is deleted; the view then shows the picture in the
// image viewer (disp_viewer_dialog.h). The work file is one of the checked opener's copies
// (platform/file_write.h), not a file of a fixed name: a file of the person's is never written
// over, no link is followed, and one that a killed run left goes at the next start.
//
// Not here: the drop itself (the view), the viewer, the picture-file format
// (storage/files/picture_file.h). The reading uses the storage files and the calculator heap,
// so it runs on the calculator thread: the view hands it over with key_queue_post_work.
#pragma once

#include <filesystem>
#include <optional>

#include "shell/disp_viewer.h"

// Whether a dropped file is read as a picture file: ".jq3", any case.
bool dropped_picture_is_jq3(const std::filesystem::path& file);

// Calculator thread. Copies file into a work file in the folder of the storage root, opens it
// through the storage files and reads the image of its picture section into the viewer's
// VIEWER_PICTURE_BYTES (RGB565 pictures in the 16-bit layout, 4-bit colour codes in the 3-bit
// one); the work file is deleted in any case. Nothing when the copy fails, the file does not
// open, or it holds no picture that can be read (nothing is then shown, and no message).
std::optional<ViewerPicture> dropped_picture_read(const std::filesystem::path& file);
