// The main window.
#include "shell/main_frame.h"

#include "shell/qel_view.h"

// Hands the window's close question and its destruction to the view, which must outlive this
// frame.
CMainFrame::CMainFrame(CqelView& view, const std::string& title, PlatformSize client_size)
    : PlatformFrame(view, title, client_size), view_(view) {}

bool CMainFrame::on_close_query() {
    return view_.OnQueryClose();
}

void CMainFrame::on_destroy() {
    view_.OnDestroy();
}
