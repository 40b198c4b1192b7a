// The running application's folder.
#include "base/running_app.h"

char running_app_folder[RUNNING_APP_FOLDER_BYTES];
