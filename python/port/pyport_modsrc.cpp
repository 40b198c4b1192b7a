// Serving the built-in module sources by path.
#include "python/port/pyport_modsrc.h"

#include <cstring>

#include "base/system_state.h"

namespace {

// Answers import lookups for the built-in module sources, with the text lookup going through the
// stat function, which finds names in the French model alone.
bool french() {
    return model_region.load() == MODEL_FRANCE;
}

}  // namespace

uint32_t pyport_builtin_source_stat(const char* path) {
    if (path == nullptr || !french()) return 0;
    if (std::strcmp(path, "matplotlib") == 0) return 1;
    if (std::strcmp(path, "turtle.py") == 0 || std::strcmp(path, "matplotlib\\pyplot.py") == 0) {
        return 2;
    }
    return 0;
}

bool pyport_builtin_source(const char* path, const char** text, uint32_t* len) {
    // The package folder gives 1 and has no text. A null path gives 0, so it ends here before
    // strcmp.
    if (pyport_builtin_source_stat(path) != 2) return false;
    const bool turtle = std::strcmp(path, "turtle.py") == 0;
    *text = turtle ? pyport_turtle_source : pyport_pyplot_source;
    *len = turtle ? pyport_turtle_source_size : pyport_pyplot_source_size;
    return true;
}
