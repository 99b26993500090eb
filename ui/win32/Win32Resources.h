#pragma once
// Win32Resources: the ids of the resources lumvex.rc puts into the program (macros, because the
// resource compiler reads this file too).

#define LUMVEX_ICON_ID 1
#define LUMVEX_LOGO_ID 100
#define LUMVEX_LOGO_2X_ID 101
// The keyword list editor: its dialog template and controls.
#define LUMVEX_LIST_DIALOG_ID 200
#define LUMVEX_LIST_HINT_ID 1001
#define LUMVEX_LIST_EDIT_ID 1002
#define LUMVEX_LIST_COUNT_ID 1003
#define LUMVEX_LIST_LOAD_ID 1004
#define LUMVEX_LIST_CLEAR_ID 1005
#define LUMVEX_LIST_KEEP_HEADER_ID 1006
