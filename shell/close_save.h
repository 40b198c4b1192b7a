// What closing does when the calculator's main memory could not be saved: the person is told
// (the memory could not be saved: Retry / Close anyway), Retry saves again, and a close without
// a saved memory ends the program with its own exit status. The image of the last good save is
// never touched by a failed one (the storage layer writes a copy and renames it).
//
// Window thread, after the calculator thread has ended. The dialog itself is the caller's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The exit status of a run closed without its main memory saved.
constexpr int SHELL_EXIT_MEMORY_NOT_SAVED = 3;

// Runs the close path from the result of the save made as the calculator stopped (0 saved,
// else a failure): while it failed, ask_retry() asks the person; true saves again with
// save_again(), false gives up. Answers the last result (0 when the memory is saved).
int32_t shell_close_save(int32_t result, const std::function<bool()>& ask_retry,
                         const std::function<int32_t()>& save_again);

// What a save answered, judged with whether the user folders can be written (a read-only or
// missing folder): where they cannot, nothing was kept even when the save found nothing to
// write to, and the close counts as failed as a full disk does (FLS_ERR_ACCESS).
int32_t shell_kept_result(int32_t result, bool folders_writable);

// The dialog's text and its two buttons in the shell language (ShellLanguage, shell_texts.h).
std::string shell_memory_not_saved_text(int language, const std::filesystem::path& folder);
std::string shell_memory_retry_label(int language);
std::string shell_memory_close_label(int language);
