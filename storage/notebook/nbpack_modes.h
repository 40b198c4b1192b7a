// The packing modes' own operations, which nbpack_save, nbpack_load, nbpack_store and
// nbpack_restore (nbpack.cpp) choose between. Inside the notebook packing only. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

// Packs into the notebook file target (NBPACK_MODE_FILE); size_only answers the file's size.
int32_t nbpack_file_save(const FlsChar* target, int size_only);
// Unpacks the notebook file source; clear_first empties the carried folders first (after the
// file passed its checks). A missing file gives a fresh document.
int nbpack_file_load(const FlsChar* source, bool clear_first);
