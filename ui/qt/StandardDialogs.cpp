#include "ui/qt/StandardDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace lumvex {

namespace {

const QString kBoxTitle = QStringLiteral("Lumvex");

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, kBoxTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

QStringList SearchFileFilters() {
  return {QStringLiteral("txt;csv (*.txt *.csv)"), QStringLiteral("csv (*.csv)"),
          QStringLiteral("txt (*.txt)"), QStringLiteral("* (*)")};
}

void ShowPlainMessage(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::NoIcon, text);
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::Critical, text);
}

std::optional<QStringList> ChooseFilesToSearch(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(SearchFileFilters());
  dialog.selectNameFilter(SearchFileFilters().front());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files;
}

}  // namespace lumvex
