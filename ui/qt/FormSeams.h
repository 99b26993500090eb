#pragma once
// FormSeams: what the main window takes from outside, each replaceable so tests can drive the
// real window without blocking dialogs, real editors or the executable's folder. Every member
// left empty gets the real default.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/Platform.h"

namespace lumvex {

struct FormSeams {
  // Unset: a PosixPlatform owned by the window.
  Platform* platform = nullptr;
  // Unset: the executable's own folder, ending in "/".
  std::optional<std::string> appPath;
  // A plain message box titled "Lumvex" (no icon, one OK button).
  std::function<void(QWidget* parent, const QString& text)> showMessage;
  // The error box titled "Lumvex" (error icon, one OK button).
  std::function<void(QWidget* parent, const QString& text)> showError;
  // The file-open chooser: the chosen full paths (as the system names the files), or nothing
  // when it was cancelled.
  std::function<std::optional<std::vector<std::string>>(QWidget* parent)> chooseFiles;
  // The chooser of the keyword list editor: one keyword file (as the system names it), or nothing
  // when it was cancelled.
  std::function<std::optional<std::string>(QWidget* parent)> chooseKeywordFile;
  // Shows a file in the desktop's file manager. Unset: FileManagerLauncher.
  std::function<void(const std::string& path)> showInFolder;
  // Unset: the banner logo embedded in the program.
  std::optional<QByteArray> bannerJpeg;
  // An INI file that keeps the window's settings (the result encoding). Unset: the user's own
  // settings, where QSettings keeps them for Lumvex.
  std::optional<QString> settingsFile;
};

}  // namespace lumvex
