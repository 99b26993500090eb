/*
 * Runs a modal dialog that edits a copy of a keyword list and hands it back only on OK. Windows
 * calls the static Procedure, which finds the object through the dialog's user data and passes
 * messages on to Handle, and from there to SetUp and Command. While the dialog is open the edit
 * control holds the working text; list_ fills it at the start and is overwritten only by OK. Every
 * path that replaces the text refreshes the count itself.
 */
#include "ui/win32/KeywordListDialog.h"

#include <exception>
#include <utility>

#include "platform/windows/WideText.h"

namespace lumvex {

namespace {

std::wstring Wide(const std::string& utf8) { return WideText::FromUtf8(utf8); }

}  // namespace

// The editor is kept by reference and must outlive this object; the list is copied.
KeywordListDialog::KeywordListDialog(const KeywordListEditor& editor, const std::u16string& list,
                                     Services services)
    : editor_(editor), list_(list), services_(std::move(services)) {}

// Any answer but IDOK, including the failure values of DialogBoxParamW, comes back as nothing.
std::optional<std::u16string> KeywordListDialog::Show(HWND owner) {
  const INT_PTR answer =
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(LUMVEX_LIST_DIALOG_ID), owner,
                      &KeywordListDialog::Procedure, reinterpret_cast<LPARAM>(this));
  if (answer != IDOK) return std::nullopt;
  return list_;
}

std::wstring KeywordListDialog::WindowsLines(std::u16string_view text) {
  std::wstring lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      // CR LF counts as one break, so "a\r\nb\rc" gives two breaks, while "\n\n" still gives two
      // and keeps its blank line.
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines += L"\r\n";
    } else {
      lines += static_cast<wchar_t>(text[i]);
    }
  }
  return lines;
}

INT_PTR CALLBACK KeywordListDialog::Procedure(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    reinterpret_cast<KeywordListDialog*>(lParam)->dialog_ = dialog;
  }
  auto* self = reinterpret_cast<KeywordListDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the
  // default handling.
  if (self == nullptr) return FALSE;
  // Nothing may unwind through Windows' own frames: a failure ends in the error box.
  try {
    return self->Handle(message, wParam);
  } catch (const std::exception& e) {
    self->services_.showError(dialog, e.what());
    return TRUE;
  }
}

INT_PTR KeywordListDialog::Handle(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetUp();
      return TRUE;  // the focus goes to the list, the first control that takes it
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

void KeywordListDialog::SetUp() {
  SetWindowTextW(dialog_, Wide(KeywordListEditor::kTitle).c_str());
  SetDlgItemTextW(dialog_, kHintId, Wide(KeywordListEditor::kHint).c_str());
  SetDlgItemTextW(dialog_, kLoadId, Wide(KeywordListEditor::kLoadText).c_str());
  SetDlgItemTextW(dialog_, kClearId, Wide(KeywordListEditor::kClearText).c_str());
  SetDlgItemTextW(dialog_, kKeepHeaderId, Wide(KeywordListEditor::kKeepHeaderText).c_str());
  SetDlgItemTextW(dialog_, IDOK, Wide(KeywordListEditor::kOkText).c_str());
  SetDlgItemTextW(dialog_, IDCANCEL, Wide(KeywordListEditor::kCancelText).c_str());
  // A multi-line edit holds 32K characters unless told otherwise; a list of ten thousand order
  // numbers holds more.
  SendDlgItemMessageW(dialog_, kListId, EM_SETLIMITTEXT, 0, 0);
  SetDlgItemTextW(dialog_, kListId, WindowsLines(list_).c_str());
  ShowCount();
  if (services_.shown) services_.shown(dialog_);
}

void KeywordListDialog::Command(int id, int code) {
  switch (id) {
    case kListId:
      if (code == EN_CHANGE) ShowCount();
      break;
    case kLoadId:
      LoadFile();
      break;
    case kKeepHeaderId:
      // Reading the file again replaces whatever was typed into the list since it was loaded.
      if (code == BN_CLICKED && loadedPath_) Load(*loadedPath_);
      break;
    case kClearId:
      SetDlgItemTextW(dialog_, kListId, L"");
      ShowCount();  // WM_SETTEXT tells a multi-line edit's parent nothing
      break;
    case IDOK:
      // Read now, since the edit control is gone once DialogBoxParamW returns.
      list_ = ListText();
      EndDialog(dialog_, IDOK);
      break;
    case IDCANCEL:
      EndDialog(dialog_, IDCANCEL);
      break;
  }
}

void KeywordListDialog::LoadFile() {
  const std::optional<std::string> path = services_.chooseFile(dialog_);
  if (path) Load(*path);
}

void KeywordListDialog::Load(const std::string& path) {
  const bool keep = IsDlgButtonChecked(dialog_, kKeepHeaderId) == BST_CHECKED;
  const KeywordListEditor::Loaded loaded = editor_.Load(path, keep);
  if (!loaded.text) {
    // A failed load leaves the list, the caption and loadedPath_ as they were.
    services_.showError(dialog_, loaded.error);
    return;
  }
  // On a reread, path refers to the string inside loadedPath_, so the copy is made before the
  // assignment, and path must not be used after it.
  loadedPath_ = loaded.header ? std::optional<std::string>(path) : std::nullopt;
  SetDlgItemTextW(dialog_, kKeepHeaderId,
                  Wide(KeywordListEditor::KeepHeaderCaption(loaded)).c_str());
  SetDlgItemTextW(dialog_, kListId, WindowsLines(*loaded.text).c_str());
  ShowCount();
}

void KeywordListDialog::ShowCount() {
  SetDlgItemTextW(dialog_, kCountId, Wide(editor_.CountText(ListText())).c_str());
}

std::u16string KeywordListDialog::ListText() const {
  HWND list = GetDlgItem(dialog_, kListId);
  // One unit more for the NUL: five characters need a buffer of six, and GetWindowTextW returns
  // five, which trims it. An empty edit gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(list)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(list, text.data(), static_cast<int>(text.size()))));
  return std::u16string(text.begin(), text.end());
}

}  // namespace lumvex
