// The Link application: the communication settings (cable type, wake-up, capture mode), the
// choice of main-memory items or storage files to transmit, and the examination-mode screens.
// No cable or receiver exists: a transmission ends with "Transmit ERROR" after about 1.9 s of
// the platform clock unless AC cancels it. The settings are those of app_settings (startup.h).
// Calculator thread only.
#pragma once

#include <cstdint>

void link_app_entry(int mode, uint16_t sub_index);
// Draws a screen of seven message lines (0: blank), one a 24-pixel line, the first two in a
// field up to x 377; highlighted, every line is written transparently (a background picture
// shows around the letters).
void link_screen_draw(const int32_t* lines, int highlight);
// The Communication screen on its picture, with the three settings as they stand. Nothing waits.
void link_communication_draw();
// The setting choices of the Communication screen, each on its own screen with F1 and F2 under
// it: the cable type (USB or 3pin), the wake-up (On or Off) and the capture mode (Memory or
// Bitmap). F1 or F2 stores the choice in app_settings; EXIT or QUIT leave it as it was.
void link_cable_type_menu();
void link_wakeup_menu();
void link_capture_mode_menu();
// Its result popup and transmit question are the system interface's (link_result_popup and
// link_transmit_confirm, sysui/memmgr_popups.h).
// The two information screens the message viewer of the developers' tools shows in place:
// "Tips" (where to save files for a main-memory update, an add-in and a text program) and
// "=== Caution ===". Each fills the content area and draws its lines; nothing waits.
void link_tips_draw();
void link_caution_draw();

// The number of 100-ms steps a transmission waits for its partner.
constexpr int LINK_TRANSMIT_STEPS = 19;
constexpr uint32_t LINK_TRANSMIT_STEP_MS = 100;
