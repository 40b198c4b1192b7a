// A test fixture for the French model's source modules: an interpreter started afresh with a
// first line run, lines run one at a time with the last row they leave in the history, and the
// drawing area's pixels. The regional model is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/display.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"
#include "python/port/pyport_kavroplot.h"

class FrenchVm : public ::testing::Test {
  protected:
    explicit FrenchVm(std::string first_line) : first(std::move(first_line)) {}
    void SetUp() override {
        saved_model = model_region.load();
        model_region.store(MODEL_FRANCE);
        int top = 0;
        restart(&top);
    }
    void TearDown() override {
        pyport_interp_stop();
        model_region.store(saved_model);
    }
    // A new interpreter on a white area, the first line run. top: a local of the frame that
    // runs the lines afterwards, so that every interpreter frame lies below it.
    void restart(const void* top) {
        pyport_interp_stop();
        heap_reset();
        pyport_shell_reset();
        ASSERT_TRUE(pyport_interp_init(top));
        disp_fill_content(COLOR_WHITE);
        std::memset(pyport_dirty_rows, 0, sizeof pyport_dirty_rows);
        pyport_drawn_by_script = false;
        ASSERT_EQ(run(first), "");
    }
    // Runs one line; the last history row (the printed result or the error).
    static std::string run(const std::string& line) {
        pyport_shell_reset();
        (void)pyport_exec_line(line);
        return pyport_history.count == 0 ? std::string()
                                         : pyport_history.lines[pyport_history.count - 1].text;
    }
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < pyport_history.count; ++i) {
            out.push_back(pyport_history.lines[i].text);
        }
        return out;
    }
    // A pixel of the drawing area.
    static uint16_t px(int32_t x, int32_t y) { return disp_vram_get(x, y + 24); }

  private:
    std::string first;
    int32_t saved_model = MODEL_GENERAL;
};
