// The application object: start-up, single instance, data version and the main window.
#include "shell/qel_app.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "shell/face_fit.h"
#include "shell/face_picture.h"
#include "shell/keyboard.h"
#include "shell/main_frame.h"
#include "shell/product.h"
#include "shell/qel_view.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"

namespace {

// The lock file of the single-instance guard, in the user folder.
constexpr const char* INSTANCE_LOCK_FILE = "instance.lock";
// Room left for the window's border and the desktop's panels when the face is fitted to the
// screen at start.
constexpr int32_t SCREEN_MARGIN = 64;

// The first client size: the face at scale 0.5, smaller when the screen is not tall enough.
PlatformSize first_client_size() {
    const PlatformSize face = PlatformSize{FACE_WIDTH, FACE_HEIGHT};
    const PlatformSize screen = PlatformFrame::screen_work_area();
    double scale = 0.5;
    if (screen.height > SCREEN_MARGIN) {
        scale = std::min(scale, static_cast<double>(screen.height - SCREEN_MARGIN) / face.height);
    }
    return PlatformSize{shell_face_scale(scale, face.width), shell_face_scale(scale, face.height)};
}

}  // namespace

std::string shell_newer_version_text(int language) {
    if (language == 0) {
        return std::string("Start up failed. You are already running a newer version of ") +
               SHELL_PRODUCT_TITLE + ".";
    }
    return std::string(
               "\xC3\x89"
               "chec de d\xC3\xA9marrage. Vous utilisez d\xC3\xA9j\xC3\xA0 "
               "la derni\xC3\xA8re version de ") +
           SHELL_PRODUCT_TITLE + ".";
}

CqelApp::CqelApp() = default;

CqelApp::~CqelApp() = default;

bool CqelApp::CreateInstanceMutex() {
    const std::filesystem::path folder = shell_user_folder(1);
    // Without a user folder there is nothing to share, and nothing to guard.
    if (folder.empty()) return true;
    return platform_instance_lock(folder / INSTANCE_LOCK_FILE) !=
           InstanceLockResult::HELD_ELSEWHERE;
}

bool CqelApp::init_instance(const std::vector<std::string>& args) {
    exit_code_ = 0;
    // A second copy ends quietly, without touching the first one's window.
    if (!CreateInstanceMutex()) return false;

    const std::filesystem::path backup = shell_backup_folder();
    if (shell_check_data_version(backup) == 0) {
        int32_t language = shell_appdata_int(backup, "FLANG", 0, false, 1);
        if (language != 0) language = 1;
        platform_message_box(shell_newer_version_text(language), SHELL_PRODUCT_TITLE,
                             MessageBoxIcon::ERROR);
        return false;
    }
    if (shell_face_picture() == nullptr) {
        platform_message_box("The face picture cannot be read.", SHELL_PRODUCT_TITLE,
                             MessageBoxIcon::ERROR);
        return false;
    }

    command_line_.Parse(args);
    view_ = std::make_unique<CqelView>(command_line_);
    frame_ = std::make_unique<CMainFrame>(*view_, SHELL_PRODUCT_TITLE, first_client_size());
    frame_->show();
    return true;
}

int CqelApp::exit_instance() {
    frame_.reset();
    view_.reset();
    return exit_code_;
}

void CqelApp::on_end_request() {
    if (frame_ && frame_->alive()) frame_->request_close();
}
