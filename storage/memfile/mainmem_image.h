// The main-memory image: all of main memory, the alpha variables and the setup bytes as one
// memory file ("OFF.jm3" in the BackupUserData folder), written when the calculator closes and
// read when it starts. Here are the file's name, writing it, reading it and putting a damaged
// one aside; when they run is the start and stop sequence's business (appmgr/startup.h).
//
// The image holds the group "SETUP" (the 200 setup bytes), the group "ALPHA MEM" (the 29 alpha
// variables), then one group per folder that holds items, named like the folder, from the top
// of the folder table down to main, with every item of the folder. The work folder "@APLWORK"
// and the local folders of programs are left out: they belong to a run.
//
// Writing never touches the old image until the new one is complete: the bytes go to a
// temporary file in the same folder, which is flushed and renamed over the old one. A failure
// at any point leaves the old image as it was.
//
// Calculator thread only, or any thread while the calculator thread does not run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

constexpr char MEMFILE_IMAGE_NAME[] = "OFF.jm3";
// Where a damaged image is kept for the user, beside the image.
constexpr char MEMFILE_IMAGE_DAMAGED_NAME[] = "OFF-damaged.jm3";

// Writes the image to file. → 0, or the FlsError of the failing step (the old file is kept).
[[nodiscard]] int32_t memfile_image_save(const std::filesystem::path& file);
// A digest (CRC-32) of what memfile_image_save would write now: the groups, the item names and
// the items' bytes as main memory holds them. Equal digests: nothing to write again.
uint32_t memfile_image_digest();
// Reads the image from file over the current main memory. → 0; FLS_ERR_NOT_FOUND when there is
// no image; another failure of the memory-file reader (memfile_read.h) when it is damaged.
[[nodiscard]] int32_t memfile_image_load(const std::filesystem::path& file);
// Renames a damaged image to MEMFILE_IMAGE_DAMAGED_NAME in its folder, or, when a damaged one is
// kept there already, to the first free "OFF-damaged-2.jm3", "OFF-damaged-3.jm3", ... (no older
// one is replaced). → true when it was moved.
bool memfile_image_set_aside(const std::filesystem::path& file);
// The name the n-th damaged image is kept under (n from 1): MEMFILE_IMAGE_DAMAGED_NAME, then
// "OFF-damaged-2.jm3" and on.
std::string memfile_image_damaged_name(int n);
