#include "ui/qt/StandardDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "engine/source/SourceKind.h"
#include "ui/WindowTexts.h"
#include "ui/qt/LocalPath.h"

namespace lumvex {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QString::fromUtf8(WindowTexts::kBoxTitle), text, QMessageBox::Ok, parent);
  box.exec();
}

// The files the program searches, "txt;csv;tsv;xlsx;xlsm (*.txt *.csv *.tsv *.xlsx *.xlsm)", as
// SourceKind lists them. A keyword list is read from the same kinds (KeywordListFile).
QString SearchedFilesFilter() {
  QStringList names;
  QStringList patterns;
  for (const std::string_view extension : SourceKind::SearchedExtensions()) {
    names << QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
    patterns << QStringLiteral("*.") + names.back();
  }
  return names.join(';') + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

}  // namespace

QStringList SearchFileFilters() {
  return {SearchedFilesFilter(), QStringLiteral("csv (*.csv)"), QStringLiteral("txt (*.txt)"),
          QStringLiteral("* (*)")};
}

void ShowPlainMessage(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::NoIcon, text);
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::Critical, text);
}

std::optional<std::vector<std::string>> ChooseFilesToSearch(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(SearchFileFilters());
  dialog.selectNameFilter(SearchFileFilters().front());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The URLs, not the file names: a desktop's own chooser hands over names that are no UTF-8
  // percent-encoded there, and only there.
  std::vector<std::string> files;
  for (const QUrl& url : dialog.selectedUrls()) {
    if (url.isLocalFile()) files.push_back(LocalPath::FromUrl(url));
  }
  // A confirmed choice with no local file in it counts as cancelled, so a returned list is never
  // empty.
  if (files.empty()) return std::nullopt;
  return files;
}

std::optional<std::string> ChooseKeywordFile(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = {SearchedFilesFilter(), SearchFileFilters().back()};
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.front());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  for (const QUrl& url : dialog.selectedUrls()) {
    if (url.isLocalFile()) return LocalPath::FromUrl(url);
  }
  return std::nullopt;
}

}  // namespace lumvex
