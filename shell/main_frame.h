// The main window around the view: no menu bar, no maximise box; closing asks the view first.
#pragma once

#include "platform/window.h"

class CqelView;

class CMainFrame final : public PlatformFrame {
  public:
    CMainFrame(CqelView& view, const std::string& title, PlatformSize client_size);

  protected:
    // Closes only when the view agrees (it refuses while the calculator is busy).
    bool on_close_query() override;
    void on_destroy() override;

  private:
    CqelView& view_;
};
