#include "ui/qt/KeywordListDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace lumvex {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(Text(text), parent);
  button->setObjectName(name);
  // In a dialog, a push button is auto-default unless told otherwise, and Enter would press it
  // when it has the focus. With that off, Load and Clear do not take Enter away from OK.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

KeywordListDialog::KeywordListDialog(const KeywordListEditor& editor, const std::u16string& list,
                                     ChooseFile chooseFile, ShowError showError, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      chooseFile_(std::move(chooseFile)),
      showError_(std::move(showError)) {
  setObjectName("KeywordListDialog");
  setWindowTitle(Text(KeywordListEditor::kTitle));
  // A dialog is a window of its own and takes no font from the main window unless given it.
  if (parent != nullptr) setFont(parent->font());

  auto* hint = new QLabel(Text(KeywordListEditor::kHint), this);
  hint->setWordWrap(true);

  edtList_ = new QPlainTextEdit(this);
  edtList_->setObjectName("edtList");
  edtList_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab leaves the list for the buttons; a pasted tab still arrives.
  edtList_->setTabChangesFocus(true);
  edtList_->setPlainText(QString::fromStdU16String(list));

  lblCount_ = new QLabel(this);
  lblCount_->setObjectName("lblCount");

  chkKeepHeader_ = new QCheckBox(Text(KeywordListEditor::kKeepHeaderText), this);
  chkKeepHeader_->setObjectName("chkKeepHeader");

  QPushButton* load = Button(KeywordListEditor::kLoadText, "btnLoad", this);
  QPushButton* clear = Button(KeywordListEditor::kClearText, "btnClear", this);
  auto* answer = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  answer->button(QDialogButtonBox::Ok)->setText(Text(KeywordListEditor::kOkText));
  answer->button(QDialogButtonBox::Cancel)->setText(Text(KeywordListEditor::kCancelText));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(load);
  buttons->addWidget(clear);
  buttons->addStretch();
  buttons->addWidget(answer);
  auto* column = new QVBoxLayout(this);
  column->addWidget(hint);
  column->addWidget(edtList_, 1);
  column->addWidget(lblCount_);
  column->addWidget(chkKeepHeader_);
  column->addLayout(buttons);

  connect(edtList_, &QPlainTextEdit::textChanged, this, [this] { ShowCount(); });
  connect(load, &QPushButton::clicked, this, [this] { LoadFile(); });
  connect(chkKeepHeader_, &QCheckBox::toggled, this, [this] {
    if (loadedPath_) Load(*loadedPath_);
  });
  connect(clear, &QPushButton::clicked, edtList_, &QPlainTextEdit::clear);
  connect(answer, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(answer, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ShowCount();
  resize(360, 400);
  edtList_->setFocus();
}

// Cancel, Escape and closing the window all give nothing, while a confirmed empty field gives an
// empty string, so a caller can tell "no change" from "no keywords".
std::optional<std::u16string> KeywordListDialog::Run() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return edtList_->toPlainText().toStdU16String();
}

void KeywordListDialog::LoadFile() {
  const std::optional<std::string> path = chooseFile_(this);
  if (path) Load(*path);
}

void KeywordListDialog::Load(const std::string& path) {
  const KeywordListEditor::Loaded loaded = editor_.Load(path, chkKeepHeader_->isChecked());
  if (!loaded.text) {
    showError_(this, QString::fromStdString(loaded.error));
    return;
  }
  loadedPath_ = loaded.header ? std::optional<std::string>(path) : std::nullopt;
  chkKeepHeader_->setText(QString::fromStdString(KeywordListEditor::KeepHeaderCaption(loaded)));
  edtList_->setPlainText(QString::fromStdU16String(*loaded.text));
}

void KeywordListDialog::ShowCount() {
  lblCount_->setText(
      QString::fromStdString(editor_.CountText(edtList_->toPlainText().toStdU16String())));
}

}  // namespace lumvex
