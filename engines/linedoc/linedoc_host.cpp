// The open document's application services (see linedoc_host.h).
#include "engines/linedoc/linedoc_host.h"

#include "engines/linedoc/linedoc_item.h"

namespace {

LinedocListEditor list_editor = nullptr;

}  // namespace

const LinedocHost& linedoc_host() {
    static const LinedocHost none{};
    return linedoc_state.host != nullptr ? *linedoc_state.host : none;
}

void linedoc_set_list_editor(LinedocListEditor editor) {
    list_editor = editor;
}

int32_t linedoc_list_editor_run() {
    return list_editor != nullptr ? list_editor() : 0;
}
