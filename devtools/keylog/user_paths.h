// Where the developer tools may read and write: inside the user folder only. Every path that a
// key log, a list of logs, a call in a script or a dropped file names is checked here before a
// file is opened, so that nothing a log says can reach outside the user folder.
#pragma once

#include <filesystem>

// True when path lies inside folder (both made absolute, "." and ".." resolved and the
// symbolic links that exist followed): folder itself does not count. False for an empty folder
// or path.
[[nodiscard]] bool devtools_path_inside(const std::filesystem::path& path,
                                        const std::filesystem::path& folder);
