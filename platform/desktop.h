// What the desktop offers a program besides windows: opening documents, folders and web
// addresses with the user's own programs, and starting another copy of this program. Open and
// start never wait for the program they start. The per-user data folder is user_data.h.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Opens a document or a folder with the desktop's default program. false when nothing could
// be started, and for a folder also when the desktop names no program that shows folders (a
// desktop without a file manager, where the opener would start and fail unseen); the caller
// tells the user.
bool platform_open_path(const std::filesystem::path& path);
// false when the desktop's table of default programs (xdg-mime) names none for folders; true
// when it names one, or when there is no such table to ask (the toolkit's own search decides).
bool platform_folder_program_known();
// Opens a web address in the user's browser.
bool platform_open_url(const std::string& url);

// Replaces this process with a new copy of this program run with args (the program name is
// added). Descriptors opened close-on-exec, such as the single-instance lock, are let go.
// Returns only when the copy could not be started.
void platform_exec_self(const std::vector<std::string>& args);
