// The open document's application services (see linedoc_host.h).
#include "engines/linedoc/linedoc_host.h"

#include "engines/linedoc/linedoc_item.h"

const LinedocHost& linedoc_host() {
    static const LinedocHost none{};
    return linedoc_state.host != nullptr ? *linedoc_state.host : none;
}
