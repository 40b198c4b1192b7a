// The application: start-up checks (single instance per user, data version), the command line,
// the main window with its view, and the end of the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "shell/command_line.h"

class CqelView;
class CMainFrame;

class CqelApp final : public PlatformApp {
  public:
    CqelApp();
    ~CqelApp() override;

    bool init_instance(const std::vector<std::string>& args) override;
    int exit_instance() override;
    void on_end_request() override;

    // Another copy of the program holds the lock of this user's folder: false.
    static bool CreateInstanceMutex();

  private:
    CCommandLineInfoEx command_line_;
    std::unique_ptr<CqelView> view_;
    std::unique_ptr<CMainFrame> frame_;
    int exit_code_ = 0;
};

// The refusal text when the settings were written by a newer version, in the shell language
// (0 English, anything else French).
std::string shell_newer_version_text(int language);
