// The settings record.
#include "base/app_settings.h"

AppSettings app_settings;
