// The logo screen of the developer menu: our logo on a white display, with the registered user
// name and organisation below it when a password is registered. Calculator thread (the shell
// hands it over as calculator work); it waits for no key and leaves a display-mode request that
// puts the colour mode back at the next key wait.
#pragma once

#include <cstdint>

constexpr int32_t LOGO_WIDTH = 289;
constexpr int32_t LOGO_HEIGHT = 90;
constexpr int32_t LOGO_X = 51;  // screen position of the picture's top-left pixel
constexpr int32_t LOGO_Y = 79;

// The picture: RGB565 pixels, high byte first, rows top to bottom (52,020 bytes); pixels of
// colour code 15 (0xFFDF) are its transparent surround.
const uint8_t* testmode_logo_picture();

// Paints the logo screen and asks the shell for a full update; returns at once.
void testmode_show_logo_screen();
