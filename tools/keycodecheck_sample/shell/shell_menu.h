// The window's menu ids lie above the codes.
#pragma once
enum ShellCommand : int { CMD_OPEN = 32833 };
