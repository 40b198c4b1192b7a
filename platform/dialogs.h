// Modal dialogs of the platform: message boxes and the folder browser. Window thread only,
// once the application runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class PlatformFrame;

enum class MessageBoxIcon { NONE, INFORMATION, WARNING, ERROR };

// Shows text with an OK button and waits for it. owner may be null (no owner window).
void platform_message_box(const std::string& text, const std::string& caption, MessageBoxIcon icon,
                          PlatformFrame* owner = nullptr);

// Shows text with two buttons and waits: true for the first (the default, also Return), false
// for the second (also Escape and closing the box).
bool platform_two_choice_box(const std::string& text, const std::string& caption,
                             MessageBoxIcon icon, const std::string& first,
                             const std::string& second, PlatformFrame* owner = nullptr);

// Lets the user pick a folder, starting at start; nothing when cancelled.
std::optional<std::filesystem::path> platform_browse_folder(const std::string& title,
                                                            const std::filesystem::path& start,
                                                            PlatformFrame* owner = nullptr);
