// Settings file record <-> calculator settings (see settings_bridge.h).
#include "shell/settings_bridge.h"

#include "appmgr/startup.h"
#include "sysui/messages.h"

// Copies settings field by field between the file's record and the calculator's globals
// app_settings and catalog_position. The csv value passes through its own pair of functions
// instead of a field. A new setting needs a line in both directions, or it is lost on one of them.
void shell_settings_to_calc(const SysRamSettings& settings) {
    AppSettings& s = app_settings;
    s.link_cable = settings.comm_type;
    s.link_wakeup = settings.wakeup;
    s.link_capture = settings.capt;
    s.link_transfer = settings.trans_mode;
    s.light = settings.light;
    app_csv_setting_apply(settings.csv);
    s.save_format = settings.save_format;
    s.mat = settings.mat;
    s.conversion_category = settings.conv_category;
    s.conversion_page = settings.conv_page;
    catalog_position = settings.catalog;
}

// lang travels only in this direction: shell_settings_to_calc does not apply it, and
// shell_sysram_read_lang fetches it from the file separately.
SysRamSettings shell_settings_from_calc() {
    const AppSettings& s = app_settings;
    SysRamSettings settings;
    settings.comm_type = s.link_cable;
    settings.wakeup = s.link_wakeup;
    settings.capt = s.link_capture;
    settings.trans_mode = s.link_transfer;
    settings.light = s.light;
    settings.csv = app_csv_setting();
    settings.save_format = s.save_format;
    settings.mat = s.mat;
    settings.conv_category = s.conversion_category;
    settings.conv_page = s.conversion_page;
    settings.lang = msg_current_language();
    settings.catalog = catalog_position;
    return settings;
}
