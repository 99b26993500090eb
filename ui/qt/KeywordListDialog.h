#pragma once
// KeywordListDialog: the keyword list editor on Qt, a modal dialog over the main window. A list
// of keywords, one a line, pasted or typed into a plain-text field or loaded from a file, with
// the number of keywords under it and the check box that keeps a loaded file's title row. What it
// says and what a file holds come from KeywordListEditor.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "ui/KeywordListEditor.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace lumvex {

class KeywordListDialog : public QDialog {
 public:
  // The chooser of a keyword file (nothing: cancelled), and the error box.
  using ChooseFile = std::function<std::optional<std::string>(QWidget* parent)>;
  using ShowError = std::function<void(QWidget* parent, const QString& text)>;

  KeywordListDialog(const KeywordListEditor& editor, const std::u16string& list,
                    ChooseFile chooseFile, ShowError showError, QWidget* parent);

  // Shows the dialog until it is closed: the list confirmed, or nothing when cancelled.
  std::optional<std::u16string> Run();

 private:
  void LoadFile();
  void Load(const std::string& path);
  void ShowCount();

  const KeywordListEditor& editor_;
  ChooseFile chooseFile_;
  ShowError showError_;
  QPlainTextEdit* edtList_ = nullptr;
  QLabel* lblCount_ = nullptr;
  QCheckBox* chkKeepHeader_ = nullptr;
  // The file last loaded with a title row: ticking the box reads it again.
  std::optional<std::string> loadedPath_;
};

}  // namespace lumvex
