// The calculator's own key-name file for key logs: a name for each of the 50 keys (the names
// key_names.h gives, which the headless calculator types too), the three capture keys
// ("[Cap.Ans]", "[Cap.Screen]", "[Cap.Other]") and each application key, named as the key log
// writes an application's line ("[@RUNMAT]"), so that a recorded application line plays back as
// the key that starts the application. The format is the key log's (devtools/keylog/key_log.h):
// "CR<TAB>NAME" lines with the column and row as one hexadecimal digit each.
#pragma once

#include <filesystem>
#include <string>

// The name of the file in the user folder.
constexpr const char* APP_KEY_NAME_FILE = "Rw816.keys";

// The file's text, lines ending in CR LF.
std::string app_key_name_file_text();
// Writes the file, which lies in the folder root, when it is missing (a file the user edited is
// kept), through the checked opener (platform/file_write.h): a link at its name or on the way
// below root is refused and its target left alone. false when it is missing and cannot be
// written.
[[nodiscard]] bool app_key_name_file_ensure(const std::filesystem::path& root,
                                            const std::filesystem::path& file);
