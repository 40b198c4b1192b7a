// The module sources built into the program for the French regional model: "turtle.py" and
// "matplotlib\pyplot.py" (with "matplotlib" a package), served to import as if they were files
// of the storage memory. In every other model they do not exist.
//
// Calculator thread only.
#pragma once

#include <cstdint>

extern const char pyport_turtle_source[];
extern const uint32_t pyport_turtle_source_size;
extern const char pyport_pyplot_source[];
extern const uint32_t pyport_pyplot_source_size;

// 0 not a built-in name (or not the French model), 1 the package folder, 2 a module file.
uint32_t pyport_builtin_source_stat(const char* path);
// The text of a built-in module file; false when the path names none.
bool pyport_builtin_source(const char* path, const char** text, uint32_t* len);
