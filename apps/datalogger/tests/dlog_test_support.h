// What the data logger's tests share: a fixture with the application's folder made and a
// headless host attached (boxes close with scripted keys), the texts a screen drew, and
// builders of stored items written byte by byte as the folder keeps them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_codec.h"
#include "apps/datalogger/model/dlog_store.h"
#include "storage/app_folders.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/text.h"
#include "testsupport/screen_fixture.h"

class DlogTest : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        int index = 0;
        (void)mcs_folder_create(FOLDER_TRAX4, &index);
        (void)mcs_folder_create(FOLDER_APLWORK, &index);
        dlog_set_current_slot(1);
        dlog_in_strip = false;
        text_audit_start();
    }
    void TearDown() override {
        text_audit_stop();
        ScreenKeyTest::TearDown();
    }
    // Keys by code (control codes from 30000 on); EXIT closes an error box.
    void keys(const std::vector<int32_t>& k) { script(k); }
    // The QENT's period slot made current, and its default setup timing a photogate on CH1 in
    // mode (Period or Clock) for count samples, started from the gate on SONIC.
    static DlogSetupRecord photogate_setup(int32_t mode, int32_t code, int32_t count) {
        dlog_set_current_slot(3);
        DlogSetupRecord s = dlog_setup_default(3);
        s.sample_mode = mode;
        s.sensor[DLOG_POS_CH1] = code;
        s.sample_count = count;
        s.trigger_source = DLOG_TRIGGER_SONIC2;
        return s;
    }
    // Whether a text beginning with these bytes was drawn since the last forget().
    static bool drawn(const char* text) {
        const size_t n = std::strlen(text);
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* note = text_audit_note(i);
            const char* t = reinterpret_cast<const char*>(note->text);
            if (std::strstr(t, text) != nullptr && n > 0) return true;
        }
        return false;
    }
    // The texts drawn on a pixel row since the last forget(), joined from left to right (a
    // printed line is drawn one character at a time); a later text over a column replaces it.
    static std::string row_drawn(int16_t y) {
        std::map<int16_t, std::string> by_x;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* note = text_audit_note(i);
            if (note->y == y) by_x[note->x] = reinterpret_cast<const char*>(note->text);
        }
        std::string out;
        for (const auto& [x, t] : by_x) out += t;
        return out;
    }
    // What each row shows last, top to bottom, one line a row: a row drawn again (a text
    // beginning at or left of the previous one) replaces what the row had.
    static std::string rows_drawn() {
        std::map<int16_t, std::pair<int16_t, std::string>> rows;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* note = text_audit_note(i);
            auto [it, fresh] = rows.try_emplace(note->y, note->x, "");
            if (!fresh && note->x <= it->second.first) it->second.second.clear();
            it->second.first = note->x;
            it->second.second += reinterpret_cast<const char*>(note->text);
        }
        std::string out;
        for (const auto& [y, row] : rows) out += row.second + '\n';
        return out;
    }
    static void forget() { text_audit_start(); }
};

// The bytes of an item of the data logger's folder by its stored name; empty when missing.
inline std::vector<uint8_t> dlog_item(const char* stored_name) {
    uint32_t size = 0;
    uint32_t position = 0;
    if (mcs_data_in_folder(FOLDER_TRAX4, stored_name, size, position) != MCS_OK) return {};
    const uint8_t* p = mcs_at(position);
    return std::vector<uint8_t>(p, p + size);
}

// Writes raw bytes as an item of the folder (replacing one of that name).
inline void dlog_put_item(const char* stored_name, const std::vector<uint8_t>& bytes) {
    (void)mcs_delete_in_folder(FOLDER_TRAX4, stored_name);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_TRAX4, stored_name, static_cast<uint32_t>(bytes.size()),
                                   bytes.data()),
              MCS_OK);
}

// A sample item of count raw values (stored form), made through the store.
inline void dlog_put_samples(DlogItemId id, const std::vector<uint16_t>& raw,
                             const char* slope = "1", const char* intercept = "0",
                             const char* interval = "0.01", uint8_t channel = 1) {
    DlogSampleHeader h{};
    h.channel = channel;
    std::strcpy(h.title, "CH1");
    h.interval = gnum_text(interval);
    h.interval_unit = 3;
    h.count = static_cast<uint32_t>(raw.size());
    h.raw_min = 65535;
    h.raw_max = 0;
    for (uint16_t r : raw) {
        if (r < h.raw_min) h.raw_min = r;
        if (r > h.raw_max) h.raw_max = r;
    }
    std::strcpy(h.sensor_name, "Voltage");
    std::strcpy(h.unit, "V");
    h.version = DLOG_HEADER_VERSION;
    h.direction = 1;
    h.slope = gnum_text(slope);
    h.intercept = gnum_text(intercept);
    h.first_index = -1;
    h.kind = 3;
    h.kind2 = 1;
    h.slot = 1;
    char text[DLOG_NAME_BUFFER];
    dlog_item_number_text(id, text);
    ASSERT_EQ(dlog_sample_create(text, 2 * static_cast<uint32_t>(raw.size()), h).result, 0);
    std::vector<uint8_t> bytes;
    for (uint16_t r : raw) {
        bytes.push_back(static_cast<uint8_t>(r >> 8));
        bytes.push_back(static_cast<uint8_t>(r));
    }
    for (size_t at = 0; at < bytes.size(); at += 1024) {
        const size_t n = std::min<size_t>(1024, bytes.size() - at);
        ASSERT_EQ(dlog_sample_store(bytes.data() + at, id, static_cast<uint16_t>(n),
                                    static_cast<uint16_t>(at)),
                  1);
    }
}
