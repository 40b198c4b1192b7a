// What the graph screens put into and take out of picture files: the graph screen saved as a
// picture (picture memories 1..20 are "\\fls0\Pict\PictNN.jq3"), the first image of a picture
// file read into a picture record, the V-Window and the fade level stored into a file. The
// container and its sections belong to the storage layer (storage/files/picture_file.h).
//
// A saved picture is written whole into a copy first (fls_open_replacing), which takes the
// place of the old file only when complete, so that a failed write never loses the old picture.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "storage/files/fls_types.h"
#include "storage/graph_items.h"

// A picture read into memory: RGB565 (kind 2) or 4-bit codes (kind 1), row after row.
struct GraphPictureRecord {
    uint8_t* data;
    uint32_t room;  // bytes at data
    int32_t kind;
    uint32_t flags;  // bit 0 a picture is loaded
    int32_t width;
    int32_t height;
    uint8_t fade;
};

constexpr int GRAPH_PICTURE_MEMORIES = 20;
// The bytes a picture file adds to its compressed image: container 32, picture header 152, image
// record 20, the length word 4, V-Window section 140.
constexpr uint32_t GRAPH_PICTURE_OVERHEAD = 348;

// Options of graph_picture_save.
constexpr int GRAPH_PICTURE_OVERWRITE = 1;  // do not ask before replacing a file
constexpr int GRAPH_PICTURE_COMPOSED = 2;   // the display already shows the graph
// The display shows a full-colour picture that the graph screen's own background does not tell
// (Zurevoz Azod's screen): the picture is saved in full colour.
constexpr int GRAPH_PICTURE_FULL_COLOUR = 4;
// The caller tells whether the picture is in full colour (GRAPH_PICTURE_FULL_COLOUR or not): an
// application that keeps its picture in the second plane; elsewhere a background picture with a
// fade level makes it so.
constexpr int GRAPH_PICTURE_COLOUR_GIVEN = 8;
// The options by which a graph screen of the context saves a picture.
int graph_picture_options(const GraphContext& ctx);

// The storage path of picture memory n.
void graph_picture_memory_path(int n, FlsChar* out);

// Saves the graph screen (composed from the planes, or the display as it is with
// GRAPH_PICTURE_COMPOSED) with "VWIN" as a picture file. 0 written; 0 with *kept = 1 when the
// user declined to replace the file (nothing written); 42 Storage Memory Full (also any write
// failure), 44 an invalid name, 45 a file that may not be written (before anything is asked),
// 4 other failures. The display is as before.
[[nodiscard]] int graph_picture_save(const FlsChar* path, uint8_t* planes, int* kept, int options);
// 0, or 45 (Data is protected) when the file exists but may not be written.
int graph_picture_writable(const FlsChar* path);
// Picture memory n (1..20, else 16): graph_picture_save with the options.
[[nodiscard]] int graph_picture_memory_save(int n, int* kept, uint8_t* planes, int options = 0);
// For commands that must tell whether a picture was written (StoPict): as
// graph_picture_memory_save, but a declined overwrite answers GRAPH_PICTURE_NOT_WRITTEN instead
// of success.
constexpr int GRAPH_PICTURE_NOT_WRITTEN = -6;
[[nodiscard]] int graph_picture_memory_store(int n, uint8_t* planes, int options = 0);

// Reads the first image section of a file into the record: 0, 4 (cannot open), 43 (not a picture,
// too wide or tall, or the data cannot be read). A picture of 193..216 rows keeps its bottom 192.
[[nodiscard]] int graph_picture_file_show(const FlsChar* path, GraphPictureRecord& record);
// Writes the V-Window into the file's V-Window sections, adding section 3 (140 bytes) when the
// file has none: 0, 72 (No File), 42 or 43.
[[nodiscard]] int graph_picture_vwin_write(const FlsChar* path, const VWindow& window);
// The fade level into the record of the first image: 0, 45, 72 or 43.
[[nodiscard]] int graph_picture_fade_write(const FlsChar* path, uint8_t fade);
// 1 when the two paths are equal up to their ends (0 or 0xFFFF) with ASCII letters compared
// without case.
int graph_path_equal_nocase(const FlsChar* a, const FlsChar* b);

// Picture memory popup of the graph screen: "Store In" (commands 30260, 31085) saves the planes
// as picture memory 1..20, "Recall From" (30261) shows picture memory n under the graphs. 0 done
// or cancelled; -6 refused (split screen) or after an error box.
int graph_picture_memory_popup(int32_t command, GraphContext& ctx);
// Makes a picture record the background of the graph screen (4-bit pictures become full colour:
// drawn centred over white and the whole content area taken).
void graph_picture_set_background(const GraphPictureRecord& record);
// Draws a picture centred in the display's content area (below the status bar): kind is the
// display's BitmapPixelType (1 4-bit codes, 2 RGB565, 3 one bit a pixel), fade 0..100 the share
// of what lies under it. A picture taller than 192 rows shows its bottom 192, one wider than 384
// columns its left 384; nothing is transparent.
void graph_picture_blit_centered(int32_t width, int32_t height, const uint8_t* data, int32_t kind,
                                 int32_t fade);
// The data of the picture item "PICT" + n of folder "main" (items that memory files carry);
// null when there is none. Valid until main memory changes.
const uint8_t* graph_pict_item_find(int n);
