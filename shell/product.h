// The product's names and versions as the shell shows them (window title, About box,
// start-up refusal), and the address of the calculator manual.
#pragma once

constexpr const char* SHELL_PRODUCT_NAME = "ZENTRA";
// The edition: the product title without the product name.
constexpr const char* SHELL_EDITION = "Qel";
constexpr const char* SHELL_PRODUCT_TITLE = "ZENTRA Qel";
constexpr const char* SHELL_SIMULATOR_VERSION = "03.80.0000.0000";
// The web address of the calculator manual; empty: the menu item is greyed.
constexpr const char* SHELL_MANUAL_URL = "";
// The simulator manual, looked for in the current folder.
constexpr const char* SHELL_MANUAL_FILE = "SimManual.pdf";
