// Opening documents and starting processes on the toolkit and POSIX.
#include "platform/desktop.h"

#include <wx/mimetype.h>
#include <wx/utils.h>

#include "platform/app.h"

bool platform_open_path(const std::filesystem::path& path) {
    return wxLaunchDefaultApplication(wxString::FromUTF8(path.string()));
}

bool platform_open_url(const std::string& url) {
    return wxLaunchDefaultBrowser(wxString::FromUTF8(url));
}

bool platform_start_self(const std::vector<std::string>& args) {
    std::vector<wxString> words{wxString::FromUTF8(platform_executable_path())};
    for (const std::string& arg : args) words.push_back(wxString::FromUTF8(arg));
    std::vector<const wchar_t*> argv;
    for (const wxString& w : words) argv.push_back(w.wc_str());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_ASYNC) > 0;
}
