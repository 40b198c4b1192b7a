// The application object: start-up, single instance, data version and the main window.
#include "shell/qel_app.h"

#include <cstdio>

#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "shell/close_save.h"
#include "shell/face_fit.h"
#include "shell/face_picture.h"
#include "shell/instance_guard.h"
#include "shell/keyboard.h"
#include "shell/locale_language.h"
#include "shell/main_frame.h"
#include "shell/product.h"
#include "shell/qel_view.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"
#include "shell/shell_texts.h"

namespace {

// The first client size: see shell_first_face_scale.
PlatformSize first_client_size(const PlatformFrame& frame) {
    const PlatformSize face{FACE_WIDTH, FACE_HEIGHT};
    PlatformSize decorations = frame.decoration_size();
    // Before the window is shown some window managers have not said what they add: leave
    // room for a title bar.
    constexpr int32_t TITLE_BAR_ROOM = 48;
    if (decorations.height == 0) decorations.height = TITLE_BAR_ROOM;
    const double scale =
        shell_first_face_scale(PlatformFrame::screen_work_area(), decorations, face);
    return PlatformSize{shell_face_scale(scale, face.width), shell_face_scale(scale, face.height)};
}

// The shell language for texts shown before the view exists: the stored one, else that of the
// model on the command line or of the desktop. A stored value outside the seven counts as
// French, as the first two-language settings files meant by it.
int32_t start_language(const std::filesystem::path& backup, const ShellOptions& options) {
    const int32_t language =
        shell_appdata_int(backup, "FLANG", 0, false, shell_start_languages(options.model).shell);
    return language >= 0 && language < SHELL_LANGUAGE_COUNT ? language : SHELL_LANG_FRENCH;
}

}  // namespace

std::string shell_newer_version_text(int language) {
    return shell_text(SHELL_TEXT_NEWER_VERSION, language, SHELL_PRODUCT_TITLE);
}

std::string shell_unwritable_folder_text(int language, const std::filesystem::path& folder) {
    const std::string name =
        folder.empty() ? shell_text(SHELL_TEXT_NO_FOLDER, language) : folder.string();
    return shell_text(SHELL_TEXT_UNWRITABLE_FOLDER, language, name);
}

CqelApp::CqelApp(const CCommandLineInfoEx& command_line) : command_line_(command_line) {}

CqelApp::~CqelApp() = default;

bool CqelApp::CreateInstanceMutex(bool* held) {
    const ShellInstance instance =
        shell_instance_begin(shell_user_folder(1), platform_runtime_folder("qel"));
    if (held != nullptr) *held = instance.held;
    return !instance.refused;
}

bool CqelApp::Refuse(const std::string& text) {
    if (!text.empty()) platform_message_box(text, SHELL_PRODUCT_TITLE, MessageBoxIcon::ERROR);
    exit_code_ = 1;
    return false;
}

bool CqelApp::init_instance(const std::vector<std::string>&) {
    exit_code_ = 0;
    // A second copy on the same user folder, whatever path reaches it, ends without a window of
    // its own and without touching the folder; the first one comes to the front.
    if (!CreateInstanceMutex()) return false;

    const std::filesystem::path backup = shell_backup_folder();
    if (shell_check_data_version(backup) == 0) {
        return Refuse(shell_newer_version_text(start_language(backup, command_line_.options())));
    }
    if (shell_face_picture() == nullptr) {
        return Refuse(shell_text(SHELL_TEXT_FACE_UNREADABLE,
                                 start_language(backup, command_line_.options())));
    }

    std::filesystem::path unwritable;
    const bool writable = shell_user_folders_writable(&unwritable);
    if (!writable) {
        const std::string text = shell_unwritable_folder_text(
            start_language(backup, command_line_.options()), unwritable);
        std::fprintf(stderr, "qel: %s\n", text.c_str());
        platform_message_box(text, SHELL_PRODUCT_TITLE, MessageBoxIcon::WARNING);
    }

    view_ = std::make_unique<CqelView>(command_line_);
    if (!writable) view_->SetMemoryNotKeptTold();
    frame_ = std::make_unique<CMainFrame>(*view_, SHELL_PRODUCT_TITLE,
                                          PlatformSize{FACE_WIDTH / 2, FACE_HEIGHT / 2});
    frame_->set_client_size(first_client_size(*frame_));
    const PlatformImage* face = shell_face_picture();
    frame_->set_icon(*face);
    frame_->set_size_hints(face->size(),
                           PlatformSize{shell_face_scale(FACE_SCALE_MIN, face->width()),
                                        shell_face_scale(FACE_SCALE_MIN, face->height())});
    frame_->show();

    const std::filesystem::path user = shell_user_folder(2);
    const std::filesystem::path runtime = platform_runtime_folder("qel");
    if (!user.empty() && !runtime.empty()) {
        CqelView* view = view_.get();
        CMainFrame* frame = frame_.get();
        // On the listener's thread: the window thread does the rest.
        platform_instance_listen(shell_instance_socket(user, runtime), [view, frame] {
            view->post([frame] { frame->bring_to_front(); });
        });
    }
    return true;
}

int CqelApp::exit_instance() {
    // Before the window objects go: no knock may reach them afterwards.
    platform_instance_stop_listening();
    frame_.reset();
    view_.reset();
    if (exit_code_ == 0 && shell_memory_not_saved.load()) return SHELL_EXIT_MEMORY_NOT_SAVED;
    return exit_code_;
}

void CqelApp::on_end_request() {
    if (frame_ && frame_->alive()) frame_->request_close();
}
