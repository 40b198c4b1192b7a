// The spine of the data logger: the launcher's entry, the one-time choice of the device, and the
// setup menu from which every other screen is reached (sensor, configuration, calibration,
// mode, START, graph analysis, setup memory, initialisation, device information, advanced
// settings); START's run answers its result here, and graph analysis opens on it. The
// application never returns by itself: the MENU key leaves it, as it leaves every application.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/screens/dlog_plot.h"
#include "apps/datalogger/screens/setup/dlog_setup_draw.h"
#include "storage/dlog/dlog_records.h"

// Commands of the setup menu's bars.
enum DlogMenuCommand : int32_t {
    DLOG_MENU_SENSOR = 10001,
    DLOG_MENU_CONFIG = 10002,
    DLOG_MENU_CALIB = 10003,
    DLOG_MENU_OTHER = 10004,
    DLOG_MENU_MODE = 10005,
    DLOG_MENU_START = 10006,
    DLOG_MENU_MEMORY = 10011,
    DLOG_MENU_GRAPH = 10012,
    DLOG_MENU_INITIAL = 10013,
    DLOG_MENU_ABOUT = 10014,
};
inline constexpr int32_t DLOG_CHANNEL_BLOCK = 1040;

// The application's working memory while it runs (from the calculator heap).
struct DlogWork {
    DlogSetupRecord setups[DLOG_SLOTS];
    uint8_t channel_blocks[DLOG_SENSOR_POSITIONS][DLOG_CHANNEL_BLOCK];
    DlogLayer layer;
};
// The working memory of the running application; null before the device choice made it.
DlogWork* dlog_work();

// The launcher's entry: normal_start 1 from the main menu, 0 as a strip of a notebook document
// (option is the strip's option then).
int dlog_app_entry(int normal_start, int option);
// Never returns.
void dlog_device_choice();
// The setup the resumed graph analysis shows: false when the device choice must come first (no
// device chosen, a setup that cannot be loaded (its Memory ERROR shown once), no graph source,
// every graph hidden).
bool dlog_resume_setup(DlogSetupRecord& setup);
int dlog_setup_menu(DlogChannelCursor& cursor, int& other_level, DlogWork& work);
// The setup-menu command of the physical key last put into the key queue; 0 for none.
int32_t dlog_menu_key(int other_level);
// One sampling run of the current slot's setup (screens/run/dlog_sampling.h) and graph analysis
// on what it answers: on the new data once they are stored, or on each part of a run viewed while
// it goes on. 1 when it ended in graph analysis (or in a mode that shows its own graphs), 0
// otherwise (its errors shown).
int dlog_sampling();
// START: the sampling run of setup in slot, with the sensor codes kept meanwhile.
void dlog_start_sampling(DlogSetupRecord& setup, int slot);
