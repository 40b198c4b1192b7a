// Opening documents and starting processes on the toolkit and POSIX.
#include "platform/desktop.h"

#include <unistd.h>

#include <wx/mimetype.h>
#include <wx/utils.h>

#include "platform/app.h"

// Hands paths and addresses to the toolkit's launchers, refusing a folder no program is known for,
// and replaces the process through execv.
bool platform_open_path(const std::filesystem::path& path) {
    std::error_code error;
    // A path that cannot be examined counts as no folder and goes on to the launcher.
    if (std::filesystem::is_directory(path, error) && !platform_folder_program_known()) {
        return false;
    }
    return wxLaunchDefaultApplication(wxString::FromUTF8(path.string()));
}

bool platform_open_url(const std::string& url) {
    return wxLaunchDefaultBrowser(wxString::FromUTF8(url));
}

void platform_exec_self(const std::vector<std::string>& args) {
    const std::string program = platform_executable_path();
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into words, which must stay unchanged until execv has read them.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
}
