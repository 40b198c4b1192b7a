// The model and application-switch commands of the view.
#include "shell/view_commands.h"

#include "appmgr/app_table.h"
#include "base/host.h"
#include "base/system_state.h"
#include "shell/shell_texts.h"

namespace {

// The model commands toggle between their model and the general one.
void toggle_model(int32_t model) {
    // Choosing the model already in force falls back to MODEL_GENERAL, while choosing another one
    // replaces it directly: from MODEL_CHINA, the France command gives MODEL_FRANCE, and a second
    // one gives MODEL_GENERAL.
    model_region.store(model_region.load() == model ? MODEL_GENERAL : model);
}

void invert(std::atomic<int32_t>& word) {
    // Any nonzero word counts as on, so a word holding 5 becomes 0, and the next call makes it 1.
    word.store(word.load() != 0 ? 0 : 1);
}

}  // namespace

// Names are matched exactly and without a leading slash; others are ignored. It has to run after
// shell_view_shared_words_init, which would put both exam words back to 0 and 1.
void shell_view_exam_switch(const std::vector<std::string>& switches) {
    for (const std::string& s : switches) {
        if (s == "exam_ib") {
            exam_variant.store(0);
            exam_state.store(3);
        }
    }
}

std::string shell_open_folder_failure_text(const std::string& folder, int32_t language) {
    return shell_text(SHELL_TEXT_OPEN_FOLDER_FAILED, language, folder);
}

// State 0 puts "/exam_ib" ahead of the given options and state 1 passes the options alone. Any
// other state gives nullopt, which differs from the empty list that state 1 returns when there are
// no options.
std::optional<std::vector<std::string>> shell_view_exam_restart_args(
    uint32_t state, const std::vector<std::string>& given_options) {
    std::vector<std::string> args;
    if (state == 0) {
        args.push_back("/exam_ib");
    } else if (state != 1) {
        return std::nullopt;
    }
    args.insert(args.end(), given_options.begin(), given_options.end());
    return args;
}

// Sets the starting values that shell_view_apply_options builds on, so it must come first. Only
// the Python and distribution words depend on any_switch: both start at 0 when it is true.
void shell_view_shared_words_init(bool any_switch) {
    exam_state.store(0);
    exam_variant.store(1);
    model_region.store(MODEL_FRANCE);
    key_log_playback_flag.store(0);
    app_switch_python.store(any_switch ? 0 : 1);
    app_switch_distribution.store(any_switch ? 0 : 1);
    app_switch_elemora.store(1);
    app_switch_3dgraph.store(1);
    app_switch_probsim.store(1);
    app_switch_conversion.store(0);
}

void shell_view_apply_options(const ShellOptions& options) {
    if (options.model) model_region.store(*options.model);
    for (const auto& [id, on] : options.app_switches) {
        // The commands invert rather than set, so one is sent only when the current state differs
        // from the wanted one. The order of entries counts, because switching on 3DGRAPH or
        // PROBSIM also changes other words.
        if (shell_view_model_checked(id) != on) shell_view_model_command(id);
    }
}

ViewShortcut shell_view_shortcut(const PlatformKeyEvent& key) {
    // Only these three modifiers are looked at, and they must match exactly: Ctrl+Q exits,
    // Ctrl+Shift+Q does not.
    const uint32_t held =
        key.modifiers & (PLATFORM_MOD_SHIFT | PLATFORM_MOD_CTRL | PLATFORM_MOD_ALT);
    if (key.key == PlatformKey::CONTEXT_MENU && held == PLATFORM_MOD_NONE) {
        return ViewShortcut::CONTEXT_MENU;
    }
    if (key.key == PlatformKey::F10 && held == PLATFORM_MOD_SHIFT)
        return ViewShortcut::CONTEXT_MENU;
    if (key.key == PlatformKey::LETTER && key.letter == 'Q' && held == PLATFORM_MOD_CTRL) {
        return ViewShortcut::EXIT;
    }
    return ViewShortcut::NONE;
}

// Returns whether the id belongs to this group; for any other id no word is changed.
bool shell_view_model_command(int32_t id) {
    switch (id) {
        case CMD_MODEL_GENERAL:
            model_region.store(MODEL_GENERAL);
            return true;
        case CMD_MODEL_NORTH_AMERICA:
            toggle_model(MODEL_NORTH_AMERICA);
            return true;
        case CMD_MODEL_FRANCE:
            toggle_model(MODEL_FRANCE);
            return true;
        case CMD_MODEL_CHINA:
            toggle_model(MODEL_CHINA);
            return true;
        case CMD_SWITCH_PYTHON:
            invert(app_switch_python);
            return true;
        case CMD_SWITCH_DISTRIBUTION:
            invert(app_switch_distribution);
            return true;
        case CMD_SWITCH_PERIODIC:
            invert(app_switch_elemora);
            return true;
        case CMD_SWITCH_3DGRAPH:
            invert(app_switch_3dgraph);
            // 3D graph needs the periodic table beside it.
            if (app_switch_3dgraph.load() != 0) app_switch_elemora.store(1);
            return true;
        case CMD_SWITCH_PROBSIM:
            invert(app_switch_probsim);
            // Switching on brings in both words it relies on; switching off leaves them as they
            // are.
            if (app_switch_probsim.load() != 0) {
                app_switch_3dgraph.store(1);
                app_switch_elemora.store(1);
            }
            return true;
        case CMD_SWITCH_CONVERSION:
            invert(app_switch_conversion);
            return true;
        default:
            return false;
    }
}

// Must know the same ids as shell_view_model_command, since shell_view_apply_options compares this
// answer before sending a command. An unknown id reads as unchecked.
bool shell_view_model_checked(int32_t id) {
    switch (id) {
        case CMD_MODEL_GENERAL:
            return model_region.load() == MODEL_GENERAL;
        case CMD_MODEL_NORTH_AMERICA:
            return model_region.load() == MODEL_NORTH_AMERICA;
        case CMD_MODEL_FRANCE:
            return model_region.load() == MODEL_FRANCE;
        case CMD_MODEL_CHINA:
            return model_region.load() == MODEL_CHINA;
        case CMD_SWITCH_PYTHON:
            return app_switch_python.load() != 0;
        case CMD_SWITCH_DISTRIBUTION:
            return app_switch_distribution.load() != 0;
        case CMD_SWITCH_PERIODIC:
            return app_switch_elemora.load() != 0;
        case CMD_SWITCH_3DGRAPH:
            return app_switch_3dgraph.load() != 0;
        case CMD_SWITCH_PROBSIM:
            return app_switch_probsim.load() != 0;
        case CMD_SWITCH_CONVERSION:
            return app_switch_conversion.load() != 0;
        default:
            return false;
    }
}
