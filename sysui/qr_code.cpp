// The help link and its QR screen. The symbol comes from libqrencode; this file only asks for
// it, copies its modules and draws them.
#include "sysui/qr_code.h"

#include <qrencode.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "base/app_settings.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/host.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The link of the symbol on display; the developer tools' state record reads it on the window
// thread.
std::mutex shown_mutex;
std::string shown_link;  // guarded by shown_mutex

void set_shown_link(std::string link) {
    std::lock_guard<std::mutex> lock(shown_mutex);
    shown_link = std::move(link);
}

constexpr int32_t kBacklightMin = 1, kBacklightMax = 5;
constexpr KeyMask kScreenKeyMask = 0xF7;
constexpr uint32_t kScreenStatusFlags = 3;
// The launcher's menu state the screen holds while it shows (as the main menu does).
constexpr int kMenuHeld = 3;

// The check value's seed and mixing constants (ours; the help server knows them).
constexpr uint16_t kCheckSeed = 0x5A3C;
constexpr uint16_t kCheckAdd = 0x9E37;

uint16_t rotl16(uint16_t v, int n) {
    return static_cast<uint16_t>(v << n | v >> (16 - n));
}

// The query head: the three zero-filled fields, then the application code.
std::string query_head(const char* app_code) {
    std::string head = "I-000" + std::string(8, '0') + "+U-" + std::string(8, '0') + "+M-";
    head.append(app_code, strnlen(app_code, 3));
    return head;
}

// Frees a heap block on every path out of the screen. MENU from the Memory ERROR box of a
// block that could not be had starts another application before the screen's frame is
// unwound: the other block went with the heap that start emptied, and nothing is given back.
class HeapBlock {
  public:
    explicit HeapBlock(size_t size) : block_(heap_alloc(size)), generation_(heap_generation()) {}
    ~HeapBlock() { heap_free_taken_in(block_, generation_); }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    uint8_t* bytes() const { return static_cast<uint8_t*>(block_); }

  private:
    void* block_;
    uint32_t generation_;
};

// Keeps the status bar off while the code covers the whole display: the key wait would draw it
// over the symbol's top rows (after SHIFT, for instance).
class StatusBarOff {
  public:
    StatusBarOff()
        : saved_switch_(AppStatusBarSwitch), saved_icon_shown_(status_menu_state_icon_shown()) {
        AppStatusBarSwitch = 0;
        status_show_menu_state_icon(false);
    }
    ~StatusBarOff() {
        AppStatusBarSwitch = saved_switch_;
        status_show_menu_state_icon(saved_icon_shown_);
    }
    StatusBarOff(const StatusBarOff&) = delete;
    StatusBarOff& operator=(const StatusBarOff&) = delete;

  private:
    int32_t saved_switch_;
    bool saved_icon_shown_;
};

// Encodes the link with the screen's parameters and draws it; false on failure.
bool encode_and_draw(uint8_t* rows, const char* link) {
    const QrEncodeParams params{0, QR_VERSION, -1, 0, 255, 0, 0};
    const int32_t n = qr_encode(&params, rows, link);
    return n != 0 && qr_draw_matrix(n, rows) == 0;
}

void change_backlight(int32_t step) {
    const int32_t level = app_settings.backlight_level + step;
    if (level >= kBacklightMin && level <= kBacklightMax) app_settings.backlight_level = level;
}

}  // namespace

uint16_t qr_query_check_value(const char* text, int32_t length) {
    uint16_t value = kCheckSeed;
    for (int32_t i = 0; i < length; i += 2) {
        const uint8_t low = static_cast<uint8_t>(text[i]);
        const uint8_t high = i + 1 < length ? static_cast<uint8_t>(text[i + 1]) : 0;
        const uint16_t word = static_cast<uint16_t>(high << 8 | low);
        value = static_cast<uint16_t>((rotl16(value, 5) ^ word) + kCheckAdd);
    }
    return value;
}

std::string qr_build_help_link(const char* app_code, const char* text) {
    const std::string head = query_head(app_code);
    char check[5] = {};
    std::snprintf(check, sizeof check, "%04X",
                  qr_query_check_value(head.data(), static_cast<int32_t>(head.size())));
    return std::string("https://") + QR_HELP_HOST + QR_HELP_PATH + head + check + text;
}

int qr_build_help_query(KeyCode* key, const char* app_code, const char* text) {
    return qr_show_help_code(qr_build_help_link(app_code, text).c_str(), 0, 0, key);
}

int32_t qr_encode(const QrEncodeParams* params, uint8_t* rows, const char* text) {
    static constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    if (params->level < 0 || params->level > 3 || params->version < 1 || params->version > 40 ||
        params->mask != -1 || params->sa_index != 255 || params->length < 0) {
        return 0;
    }
    const size_t length =
        params->length == 0 ? std::strlen(text) : static_cast<size_t>(params->length);
    const std::string data(text, length);
    // The library segments the text into modes itself and grows the version when the text does
    // not fit; a grown symbol is refused, since the screen's size is fixed.
    QRcode* code =
        QRcode_encodeString(data.c_str(), params->version, kLevels[params->level], QR_MODE_8, 1);
    if (code == nullptr) return 0;
    int32_t n = 0;
    if (code->version == params->version && code->width <= QR_MATRIX_ROOM) {
        n = code->width;
        for (int32_t y = 0; y < n; ++y) {
            for (int32_t x = 0; x < n; ++x) {
                rows[y * QR_MATRIX_ROOM + x] = code->data[y * n + x] & 1;
            }
        }
    }
    QRcode_free(code);
    return n;
}

int qr_draw_matrix(int32_t n, const uint8_t* rows) {
    const int32_t side = QR_MODULE_PIXELS * n;
    if (n <= 0 || (side > 212 && side != DISP_HEIGHT)) return -1;
    disp_vram_fill(2, RGB565_WHITE);
    const int32_t left = (DISP_WIDTH - side) / 2;
    const int32_t top = (DISP_HEIGHT - side) / 2;
    for (int32_t my = 0; my < n; ++my) {
        for (int32_t mx = 0; mx < n; ++mx) {
            if (rows[my * QR_MATRIX_ROOM + mx] == 0) continue;
            for (int32_t dy = 0; dy < QR_MODULE_PIXELS; ++dy) {
                for (int32_t dx = 0; dx < QR_MODULE_PIXELS; ++dx) {
                    disp_vram_put_raw(left + QR_MODULE_PIXELS * mx + dx,
                                      top + QR_MODULE_PIXELS * my + dy, RGB565_BLACK);
                }
            }
        }
    }
    disp_dirty_all();
    lcd_request_full_update();
    return 0;
}

std::string qr_current_text() {
    std::lock_guard<std::mutex> lock(shown_mutex);
    return shown_link;
}

int qr_show_help_code(const char* link, int /*reserved1*/, int /*reserved2*/, KeyCode* key) {
    if (strnlen(link, QR_LINK_MAX + 1) > static_cast<size_t>(QR_LINK_MAX)) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    FkeyScreenKeep screen_keep;
    key_mask = kScreenKeyMask;
    FkeyMenusKept menus_kept(0, 0);
    fkey_set_shift_menus(FKEY_SHIFT_VWINDOW_ONLY);
    fkey_register_menu(0, nullptr);
    fkey_open_level(0);
    uint8_t colour1 = 0, colour2 = 0;
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(kScreenStatusFlags, nullptr, nullptr, 3);
    const uint8_t full_colour = status_full_colour_mode;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    const uint8_t saved_shift = system_state.shift_state;
    if (saved_shift != 0) (void)status_set_shift_state(0);

    int answer = 0;
    {
        const StatusBarOff status_off;
        const HeapBlock matrix(static_cast<size_t>(QR_MATRIX_ROOM) * QR_MATRIX_ROOM);
        const size_t length = std::strlen(link);
        const HeapBlock copy(length + 1);
        if (matrix.bytes() == nullptr || copy.bytes() == nullptr) {
            (void)err_box(CALC_ERR_MEMORY, 1);
        } else {
            // While the code shows, MENU stays with it and its key waits renew no resume point:
            // the screen is not left by a jump over its frames.
            const auto menu_lock = key_queue_hooks().menu_lock;
            const int menu_state = menu_lock != nullptr ? menu_lock(kMenuHeld) : kMenuHeld;
            std::memcpy(copy.bytes(), link, length + 1);
            const char* text = reinterpret_cast<const char*>(copy.bytes());
            bool shown = encode_and_draw(matrix.bytes(), text);
            if (!shown) (void)err_box(CALC_ERR_SYSTEM, 1);
            if (shown) set_shown_link(text);
            while (shown) {
                KeyCode k = 0;
                (void)key_wait(&k);
                if (k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT) {
                    change_backlight(k == KEY_CTRL_LEFT ? -1 : 1);
                    continue;
                }
                if (k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
                    if (key != nullptr) *key = k;
                    answer = k == KEY_CTRL_EXIT ? 0 : 1;
                    break;
                }
                shown = encode_and_draw(matrix.bytes(), text);
                if (!shown) (void)err_box(CALC_ERR_SYSTEM, 1);
            }
            set_shown_link({});
            if (menu_state != kMenuHeld) (void)menu_lock(menu_state);
        }
    }

    fkey_close_level();
    // Before the caller's shift state, text state and status line.
    menus_kept.give_back();
    screen_keep.give_back();
    if (saved_shift != 0) (void)status_set_shift_state(saved_shift);
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    text_state_restore(&print);
    status_display_mode = full_colour != 0
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    status_dirty = 1;
    return answer;
}
