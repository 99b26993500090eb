#pragma once
// ChineseTranslations: Qt's own texts (the file chooser, the OK buttons, the log's context menu)
// in Chinese like the rest of the window, whatever the desktop's language. They come from Qt's
// translation catalogues (Debian: qt6-translations-l10n).

class QCoreApplication;

namespace lumvex {

// Loads Qt's Simplified Chinese catalogue into `app`; false when it is not installed, in which
// case Qt's texts stay English and everything else works the same.
bool InstallChineseTranslations(QCoreApplication& app);

}  // namespace lumvex
