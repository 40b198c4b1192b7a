// The calculator thread: CThread runs the whole calculator side (its start-up, then its main
// loop) on a worker thread, and owns the shell's copy of the display (LcdBuffer) and where it
// lies on the face (LcdPlacement). The view creates it at its first paint.
//
// Unlike a thread that is left running at exit, Stop asks the calculator side to end and
// joins it, so that nothing the thread uses is freed under it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/host.h"
#include "platform/thread.h"
#include "shell/lcd_paint.h"

class CThread {
  public:
    CThread();  // LcdBuffer white, LCD on, origins 0
    // Must not be destroyed while the thread runs: Stop it first.
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts Run on the new thread. false when it could not be started.
    bool Start();
    // Asks the calculator side to stop (app_system_request_stop) and waits up to timeout_ms
    // for the thread to end. true when it has ended (or never started).
    bool Stop(uint32_t timeout_ms);
    bool Running() const { return thread_.running(); }

    // Origin 15, 38 when squeezed, else 57, 130, at the current FaceScale.
    void SetLcdPlacement(bool squeezed);
    const LcdPlacement& Placement() const { return placement_; }
    LcdBuffer& Lcd() { return *lcd_; }

  private:
    // The thread's body: fresh work file, user folders, then the calculator's start-up and main
    // loop, which returns only after a stop request.
    static void Run();

    std::unique_ptr<LcdBuffer> lcd_;
    LcdPlacement placement_{};
    PlatformThread thread_;
};
