// The help link's QR code: the link text, the symbol read back by an independent decoder (zbar)
// from the display, its place on the screen, the screen's keys and its refusals.
#include "sysui/qr_code.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/app_settings.h"
#include "base/running_app.h"
#include "storage/storage_hooks.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

using namespace zbar;

// The QR symbols zbar finds in the display (each pixel's grey level from its RGB565 value).
std::vector<std::string> decode_display() {
    std::vector<uint8_t> grey(static_cast<size_t>(DISP_WIDTH) * DISP_HEIGHT);
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            grey[static_cast<size_t>(y) * DISP_WIDTH + x] = disp_vram_get(x, y) == 0 ? 0 : 255;
        }
    }
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, DISP_WIDTH, DISP_HEIGHT);
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::vector<std::string> found;
    if (zbar_scan_image(scanner, image) > 0) {
        for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s != nullptr;
             s = zbar_symbol_next(s)) {
            found.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
        }
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

// The smallest rectangle holding every dark pixel: left, top, right, bottom (inclusive).
struct Box {
    int32_t left = DISP_WIDTH, top = DISP_HEIGHT, right = -1, bottom = -1;
};
Box dark_box() {
    Box b;
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            if (disp_vram_get(x, y) != 0) continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

constexpr const char* kCatalogText = "+K-00C8101";

TEST(QrLink, PrefixQueryHeadCheckAndText) {
    const std::string link = qr_build_help_link("X04", kCatalogText);
    const std::string head =
        "I-000"
        "00000000"
        "+U-"
        "00000000"
        "+M-X04";
    ASSERT_EQ(head.size(), 34u - 4u);
    char check[5] = {};
    std::snprintf(check, sizeof check, "%04X",
                  qr_query_check_value(head.data(), static_cast<int32_t>(head.size())));
    EXPECT_EQ(link, "https://help.example/math/index.php?q=" + head + check + kCatalogText);
    // The prefix is 38 characters, so a 120-character catalogue text meets the 192 limit.
    EXPECT_EQ(link.size(), 38u + 34u + 10u);
}

TEST(QrLink, CheckValueCoversTheQueryHeadOnly) {
    const std::string a = qr_build_help_link("X00", kCatalogText);
    const std::string b = qr_build_help_link("X01", kCatalogText);
    const std::string c = qr_build_help_link("X00", "+K-7F21211");
    // Four upper-case hexadecimal digits before the catalogue's text.
    const std::string digits = a.substr(a.size() - 14, 4);
    for (char ch : digits) EXPECT_TRUE(std::isdigit(ch) || (ch >= 'A' && ch <= 'F')) << a;
    EXPECT_NE(a.substr(a.size() - 14, 4), b.substr(b.size() - 14, 4));
    EXPECT_EQ(a.substr(a.size() - 14, 4), c.substr(c.size() - 14, 4));
    // An odd length takes the terminating zero into its last word.
    const char odd[] = {'A', 'B', 'C', 0};
    const char padded[] = {'A', 'B', 'C', 0};
    EXPECT_EQ(qr_query_check_value(odd, 3), qr_query_check_value(padded, 4));
    EXPECT_NE(qr_query_check_value("ABCD", 4), qr_query_check_value("ABCE", 4));
}

TEST(QrEncode, VersionEightHoldsAtMost192Bytes) {
    std::vector<uint8_t> rows(static_cast<size_t>(QR_MATRIX_ROOM) * QR_MATRIX_ROOM);
    const QrEncodeParams screen{0, QR_VERSION, -1, 0, 255, 0, 0};
    const std::string fits(192, 'q');
    EXPECT_EQ(qr_encode(&screen, rows.data(), fits.c_str()), 49);
    const std::string too_long(193, 'q');
    EXPECT_EQ(qr_encode(&screen, rows.data(), too_long.c_str()), 0);
    // The length field takes only part of the text.
    QrEncodeParams part = screen;
    part.length = 192;
    EXPECT_EQ(qr_encode(&part, rows.data(), too_long.c_str()), 49);
    // What the library does not offer is refused.
    QrEncodeParams mask = screen;
    mask.mask = 3;
    EXPECT_EQ(qr_encode(&mask, rows.data(), "x"), 0);
    QrEncodeParams append = screen;
    append.sa_index = 0;
    EXPECT_EQ(qr_encode(&append, rows.data(), "x"), 0);
}

class QrScreen : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        app_settings.backlight_level = 3;
    }
};

TEST_F(QrScreen, TheSymbolDecodesToTheLinkAt94And10) {
    const std::string link = qr_build_help_link("X00", kCatalogText);
    script({KEY_CTRL_EXIT});
    KeyCode key = 0;
    EXPECT_EQ(qr_build_help_query(&key, "X00", kCatalogText), 0);
    EXPECT_EQ(key, KEY_CTRL_EXIT);
    EXPECT_TRUE(save_display_picture(test_output_path("qr_help_link")));
    const std::vector<std::string> found = decode_display();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], link);
    // 49 modules of 4 pixels: 196 pixels from (94, 10), ten white rows above and below.
    const Box b = dark_box();
    EXPECT_EQ(b.left, 94);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.right, 94 + 195);
    EXPECT_EQ(b.bottom, 10 + 195);
}

// While the symbol shows, its link is the text of the QR code on display; afterwards none.
TEST_F(QrScreen, TheCurrentTextIsTheLinkWhileShown) {
    const std::string link = "https://help.example/abc";
    std::set<std::string> seen;
    host_.set_key_report_observer([&seen](const HostMessage& message) {
        if (message.id == HOST_MSG_KEY_QUEUE_EMPTY) seen.insert(qr_current_text());
    });
    script({KEY_CTRL_EXIT});
    KeyCode key = 0;
    EXPECT_EQ(qr_show_help_code(link.c_str(), 0, 0, &key), 0);
    host_.set_key_report_observer(nullptr);
    EXPECT_EQ(seen, std::set<std::string>{link});
    EXPECT_EQ(qr_current_text(), "");
}

TEST_F(QrScreen, KeysThatEndTheScreen) {
    struct Case {
        int32_t key;
        int answer;
    };
    for (const Case& c : {Case{KEY_CTRL_EXIT, 0}, Case{KEY_CTRL_AC, 1}, Case{KEY_CTRL_QUIT, 1}}) {
        script({c.key});
        KeyCode key = 0;
        EXPECT_EQ(qr_show_help_code("https://help.example/", 0, 0, &key), c.answer) << c.key;
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
    }
    EXPECT_EQ(key_mask, 0);
}

TEST_F(QrScreen, BacklightStaysWithinOneToFiveAndOtherKeysRedraw) {
    const char* link = "https://help.example/";
    script({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT,
            KEY_CTRL_EXIT});
    KeyCode key = 0;
    EXPECT_EQ(qr_show_help_code(link, 0, 0, &key), 0);
    EXPECT_EQ(app_settings.backlight_level, 5);
    for (int i = 0; i < 6; ++i) script({KEY_CTRL_LEFT});
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(qr_show_help_code(link, 0, 0, &key), 0);
    EXPECT_EQ(app_settings.backlight_level, 1);
    const std::vector<uint8_t> first(Vram, Vram + VRAM_BYTES);
    // EXE draws the same symbol again; SHIFT marks the status bar, which stays off over the
    // code; a pending status redraw from before does not reach it either.
    status_dirty = 1;
    script({KEY_CTRL_EXE, KEY_CTRL_SHIFT, KEY_CTRL_EXIT});
    EXPECT_EQ(qr_show_help_code(link, 0, 0, &key), 0);
    EXPECT_EQ(std::vector<uint8_t>(Vram, Vram + VRAM_BYTES), first);
    EXPECT_EQ(decode_display(), std::vector<std::string>{link});
    EXPECT_EQ(AppStatusBarSwitch, 1);
}

// While the code shows, MENU is a key of the screen (it draws the code again) and leaves for no
// main menu: the launcher's menu state is held as on the main menu and given back afterwards.
// SHIFT opens the system screens' own SHIFT menu there; the caller's comes back.
TEST_F(QrScreen, MenuStaysWithTheScreenAndShiftOpensTheSystemMenu) {
    static int menu_state = 0;
    static int menus_opened = 0;
    static int state_seen = -1;
    static int16_t shift_word_seen = -1;
    menu_state = 0;
    menus_opened = 0;
    KeyWaitHooks hooks{};
    hooks.menu_lock = [](int state) {
        const int previous = menu_state;
        menu_state = state;
        return previous;
    };
    hooks.menu_key = [](int32_t* column, int32_t* row) {
        if (menu_state != 0 || *column != 4 || *row != 9) return 1;
        ++menus_opened;
        return 0;
    };
    key_queue_set_hooks(&hooks);
    host_.set_key_sink([](int32_t column, int32_t row, int16_t code) {
        state_seen = menu_state;
        shift_word_seen = fkey_family_word(FKEY_FAMILY_SHIFT);
        return key_queue_host_put(column, row, code);
    });
    fkey_build_family(FKEY_FAMILY_SHIFT, 4);
    const char* link = "https://help.example/";
    // The MENU key as the face has it (column 4, row 9), then EXIT.
    host_.script_keys({{4, 9, 0}});
    script({KEY_CTRL_EXIT});
    KeyCode key = 0;
    EXPECT_EQ(qr_show_help_code(link, 0, 0, &key), 0);
    key_queue_set_hooks(nullptr);
    EXPECT_EQ(key, KEY_CTRL_EXIT);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_EQ(menus_opened, 0);
    EXPECT_EQ(state_seen, 3);
    EXPECT_EQ(menu_state, 0);
    EXPECT_EQ(shift_word_seen, 2);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 4);
    EXPECT_EQ(decode_display(), std::vector<std::string>{link}) << "MENU drew the code again";
}

TEST_F(QrScreen, LinkOver192CharactersIsRefused) {
    const std::string longest = "https://help.example/" + std::string(192 - 21, 'a');
    script({KEY_CTRL_EXIT});
    KeyCode key = 0;
    EXPECT_EQ(qr_show_help_code(longest.c_str(), 0, 0, &key), 0);
    EXPECT_EQ(decode_display(), std::vector<std::string>{longest});
    // One character more: the "Memory ERROR" box (closed by EXIT), no symbol.
    disp_vram_fill(2, RGB565_WHITE);
    script({KEY_CTRL_EXIT});
    key = 0;
    EXPECT_EQ(qr_show_help_code((longest + "a").c_str(), 0, 0, &key), 0);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(decode_display().empty());
}

TEST_F(QrScreen, DrawingRefusesSymbolsTooLargeForTheDisplay) {
    std::vector<uint8_t> rows(static_cast<size_t>(QR_MATRIX_ROOM) * QR_MATRIX_ROOM, 1);
    EXPECT_EQ(qr_draw_matrix(53, rows.data()), 0);  // 212 pixels
    EXPECT_EQ(dark_box().left, (384 - 212) / 2);
    EXPECT_EQ(qr_draw_matrix(54, rows.data()), 0);  // exactly the display's height
    EXPECT_EQ(dark_box().top, 0);
    EXPECT_EQ(qr_draw_matrix(55, rows.data()), -1);
}

// From the catalogue: F2 on the highlighted row shows that command's link; AC in the QR screen
// ends the catalogue with no command. A row without a help page has no F2.
TEST_F(QrScreen, CatalogueF2ShowsTheRowsLink) {
    std::strcpy(running_app_folder, "@GRAPH");
    fkey_open_level(0);
    // The catalogue runs on a thread of its own; the symbol is read while the QR screen waits.
    uint16_t code = 1;
    uint64_t idle = host_.idle_count();
    std::thread calc([&] { code = catalog_open(0); });
    ASSERT_TRUE(host_.wait_idle_after(idle, 20000));
    idle = host_.idle_count();
    for (const ScriptedKey& k : key_script({'S', 'I', 'N', KEY_CTRL_F1 + 1}, 8)) {
        EXPECT_EQ(key_queue_host_put(k.column, k.row, k.code), 1);
    }
    // One idle wait for each key that leaves the queue empty.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(host_.wait_idle_after(idle, 20000));
        idle = host_.idle_count();
        if (decode_display().size() == 1) break;
    }
    const std::vector<std::string> found = decode_display();
    EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_AC), 1);
    calc.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(found, std::vector<std::string>{qr_build_help_link("X04", "+K-0081101")});
    char app[4] = {};
    catalog_app_table_id(app);
    EXPECT_STREQ(app, "X04");
    running_app_folder[0] = 0;
    catalog_app_table_id(app);
    EXPECT_STREQ(app, "X50");
    // The first row (C8) has no help page: F2 does nothing and EXIT closes the list.
    disp_vram_fill(2, RGB565_WHITE);
    host_.script_keys(key_script({KEY_CTRL_F1 + 1, KEY_CTRL_EXIT}, 8));
    EXPECT_EQ(catalog_open(0), 0);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_TRUE(decode_display().empty());
}

}  // namespace
