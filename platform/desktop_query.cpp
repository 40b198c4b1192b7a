// What the desktop offers, asked without the window system. See desktop.h.
#include <sys/wait.h>

#include <cstdio>

#include "platform/desktop.h"

bool platform_folder_program_known() {
    // The desktop's table of default programs, as xdg-open reads it for a folder.
    FILE* pipe = ::popen("xdg-mime query default inode/directory 2>/dev/null", "r");
    if (pipe == nullptr) return true;
    char line[256] = {};
    const bool named = std::fgets(line, sizeof line, pipe) != nullptr && line[0] > ' ';
    const int status = ::pclose(pipe);
    // Without the table's tool (the shell's 127) the toolkit's own search decides.
    if (status == -1 || (WIFEXITED(status) && WEXITSTATUS(status) == 127)) return true;
    return named;
}
