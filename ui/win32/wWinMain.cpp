// lumvex.exe: the program's entry on Windows. It creates the main window, hands it any files
// named on the command line (as when files are dropped on the program's icon) and runs the
// message loop until the window is closed.

#include <windows.h>
// after windows.h, which they need
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/common/SearchableFiles.h"
#include "platform/windows/ExecutableFolder.h"
#include "platform/windows/ExplorerLauncher.h"
#include "platform/windows/RegistrySettings.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsCodePage.h"
#include "platform/windows/WindowsPlatform.h"
#include "ui/win32/TForm1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  int status = 0;
  {
    lumvex::WindowsPlatform platform;
    lumvex::WindowServices services;
    services.codePageName = &lumvex::WindowsCodePage::SystemName;
    services.openCodePage = &lumvex::WindowsCodePage::Open;
    services.searchableFilesIn = &lumvex::SearchableFiles::In;
    services.showInFolder = [](const std::string& path) { lumvex::ExplorerLauncher().Show(path); };
    const lumvex::RegistrySettings settings;
    services.loadSetting = [&settings](const std::string& name) { return settings.Load(name); };
    services.saveSetting = [&settings](const std::string& name, const std::string& value) {
      settings.Save(name, value);
    };
    lumvex::TForm1 form(platform, std::move(services), lumvex::ExecutableFolder());

    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> named;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
      named.push_back(lumvex::WideText::ToUtf8(arguments[i]));
    }
    LocalFree(arguments);
    if (!named.empty()) form.Logic().TakeFiles(named);

    ShowWindow(form.Window(), form.ShowCommand(show));
    UpdateWindow(form.Window());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) form.Dispatch(message);
    status = static_cast<int>(message.wParam);
  }
  CoUninitialize();
  return status;
}
