// Restoring main memory from its mirror "\\fls0\@MainMem" after the PC had the storage memory:
// every item the memory groups hold is deleted, then the mirror's files are read back in a fixed
// order (the setup, the list files, the other valid files, then the files a PC dropped there).
// What must not stay in the mirror (a file whose reading failed, a hidden one, a memory file a
// PC dropped there, a folder the scheme does not know) moves to the rescue folder; add-in and
// language files move to the storage root, program texts in "PROGRAM" become programs (read
// through the program interpreter's hook; an identical program is left alone, a different one
// is replaced after the overwrite question, a protected one never). Nothing is deleted.
// Calculator thread only.
#pragma once

// → 0 success; 13 main memory ran full (error box 13 shown); 22 any other failure (the mirror's
// failure box shown). After a failed save only the rescue runs and the answer is 0.
int memfile_mirror_restore();
// Deletes every main-memory item the memory-group list holds; the alpha variables are cleared
// and the setup takes its defaults.
void memfile_mirror_clear_items();
