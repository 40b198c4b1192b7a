// The application: start-up checks (single instance per user folder, data version, a data
// folder that can be written), the main window with its view, and the end of the program.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "shell/command_line.h"

class CqelView;
class CMainFrame;

class CqelApp final : public PlatformApp {
  public:
    // command_line: the program's arguments, parsed and accepted by the caller.
    explicit CqelApp(const CCommandLineInfoEx& command_line);
    ~CqelApp() override;

    bool init_instance(const std::vector<std::string>& args) override;
    // 0 after a normal run or when another copy runs; 1 when the start was refused.
    int exit_instance() override;
    void on_end_request() override;

    // Another copy of the program holds the guard of this user folder, whatever path reaches
    // it (shell/instance_guard.h): false, after asking that copy to come to the front. *held
    // (when given) tells whether this process holds the guard now, the stale copies of a killed
    // run removed (false also when no lock could be taken, or there is no user folder).
    static bool CreateInstanceMutex(bool* held = nullptr);

  private:
    // Refuses the start: the message box (when text is not empty) and exit status 1.
    bool Refuse(const std::string& text);

    CCommandLineInfoEx command_line_;
    std::unique_ptr<CqelView> view_;
    std::unique_ptr<CMainFrame> frame_;
    int exit_code_ = 0;
};

// The refusal text when the settings were written by a newer version, in the shell language
// (ShellLanguage, shell_texts.h).
std::string shell_newer_version_text(int language);
// The warning when the data folder cannot be written, in the shell language.
std::string shell_unwritable_folder_text(int language, const std::filesystem::path& folder);
