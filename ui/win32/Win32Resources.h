#pragma once
// Win32Resources: the ids of the resources lumvex.rc puts into the program (macros, because the
// resource compiler reads this file too).

#define LUMVEX_ICON_ID 1
#define LUMVEX_LOGO_ID 100
#define LUMVEX_LOGO_2X_ID 101
