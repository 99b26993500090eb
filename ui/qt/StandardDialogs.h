#pragma once
// StandardDialogs: the real dialogs behind the window's seams (see FormSeams): the two kinds of
// message box titled "Lumvex", the file-open chooser with the program's four filter entries and
// the chooser of a keyword list file.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace lumvex {

// Filter entries in Qt's notation: the files the program searches ("txt;csv;tsv;xlsx;xlsm" with
// their patterns, as SourceKind lists them), "csv", "txt", "*" (every file).
QStringList SearchFileFilters();

// A modal box with the text, no icon and one OK button.
void ShowPlainMessage(QWidget* parent, const QString& text);
// A modal box with the error icon and one OK button.
void ShowErrorMessage(QWidget* parent, const QString& text);
// The file-open chooser (several files at once, first filter preselected): the chosen files as
// the system names them; nothing if cancelled.
std::optional<std::vector<std::string>> ChooseFilesToSearch(QWidget* parent);
// The file-open chooser for one keyword list file (the kinds searched first, every file second).
std::optional<std::string> ChooseKeywordFile(QWidget* parent);

}  // namespace lumvex
