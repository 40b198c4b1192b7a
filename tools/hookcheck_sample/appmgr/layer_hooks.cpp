// A sample for the hook-list check's own test: the installer of every layer's hooks.
#include "appmgr/layer_hooks.h"

void low_install();

void app_install_hooks() {
    low_install();
}
