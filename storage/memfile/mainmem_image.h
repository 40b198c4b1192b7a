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
// Reading takes every item whose own record is whole: an image whose header or size is damaged
// is refused as a whole, but damaged records inside it cost only their own items
// (mainmem_survey.h says how they are told apart).
//
// Calculator thread only, or any thread while the calculator thread does not run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/memfile/mainmem_survey.h"

constexpr char MEMFILE_IMAGE_NAME[] = "OFF.jm3";
// Where a damaged image is kept for the user, beside the image.
constexpr char MEMFILE_IMAGE_DAMAGED_NAME[] = "OFF-damaged.jm3";

// Writes the image to file. → 0, or the FlsError of the failing step (the old file is kept).
[[nodiscard]] int32_t memfile_image_save(const std::filesystem::path& file);
// A digest (CRC-32) of what memfile_image_save would write now: the groups, the item names and
// the items' bytes as main memory holds them. Equal digests: nothing to write again.
uint32_t memfile_image_digest();
// What a damaged image cost: the items left out, and the folder and item names of those whose
// names could still be read (mainmem_survey.h).
struct MemfileImageDamage {
    uint32_t left_out = 0;
    std::vector<MainmemNamedItem> named;
};
// memfile_image_load's answer for an image with damaged records, read without them (a damaged
// group record costs no item, so this may come with nothing left out).
constexpr int32_t MEMFILE_IMAGE_RECORDS_DAMAGED = 2;

// Reads the image from file over the current main memory. → 0; FLS_ERR_NOT_FOUND when there is
// no image; MEMFILE_IMAGE_RECORDS_DAMAGED when some records were damaged: every item that stood
// whole was read, and *damage (may be null) says what was left out; another failure of the
// memory-file reader (memfile_read.h) when the image is damaged as a whole (its header, its
// size, or not one item whole), or of reading the file.
[[nodiscard]] int32_t memfile_image_load(const std::filesystem::path& file,
                                         MemfileImageDamage* damage = nullptr);
// Keeps a copy of a damaged image under the first free name of memfile_image_damaged_name in
// its folder (no older copy is replaced), written whole or not at all; when no copy can be
// written (a full disk), the file itself is renamed to that name. → the name, or an empty text
// when neither could be done.
std::string memfile_image_keep_copy(const std::filesystem::path& file);
// Renames a damaged image to MEMFILE_IMAGE_DAMAGED_NAME in its folder, or, when a damaged one is
// kept there already, to the first free "OFF-damaged-2.jm3", "OFF-damaged-3.jm3", ... (no older
// one is replaced). → true when it was moved.
bool memfile_image_set_aside(const std::filesystem::path& file);
// The name the n-th damaged image is kept under (n from 1): MEMFILE_IMAGE_DAMAGED_NAME, then
// "OFF-damaged-2.jm3" and on.
std::string memfile_image_damaged_name(int n);
