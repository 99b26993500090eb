/*
 * Stores string settings in a QSettings object, converting UTF-8 std::string to QString on the way
 * in and back on the way out.
 */
#include "ui/qt/UserSettings.h"

#include <QSettings>

namespace lumvex {

UserSettings::UserSettings(const std::optional<QString>& file)
    : settings_(
          file ? std::make_unique<QSettings>(*file, QSettings::IniFormat)
               : std::make_unique<QSettings>(QStringLiteral("Lumvex"), QStringLiteral("Lumvex"))) {}

// Defined here because the unique_ptr can destroy QSettings only where its type is complete.
UserSettings::~UserSettings() = default;

std::optional<std::string> UserSettings::Load(const std::string& name) const {
  const QVariant value = settings_->value(QString::fromStdString(name));
  // Invalid means nothing is stored.
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void UserSettings::Save(const std::string& name, const std::string& value) {
  settings_->setValue(QString::fromStdString(name), QString::fromStdString(value));
  settings_->sync();
}

}  // namespace lumvex
