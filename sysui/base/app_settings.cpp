// The settings record.
#include "sysui/base/app_settings.h"

AppSettings app_settings;
