// lumvex-window-run KEYWORD PATH...: one search in the real window on Qt's offscreen platform,
// the way a user would start it with those files (or folders) chosen, and the time it took.
// bench/compare.sh sets it beside lumvex-search on many small files. The result goes into a
// temporary folder and no editor is started.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/posix/PosixPlatform.h"
#include "ui/qt/TForm1.h"

namespace {

class NoEditorPlatform : public lumvex::PosixPlatform {
 public:
  void OpenInTextEditor(const std::string&) override {}
  void OpenWithDefaultProgram(const std::string&) override {}
};

void Report(QWidget*, const QString& text) {
  std::fprintf(stderr, "lumvex-window-run: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: lumvex-window-run KEYWORD PATH...\n");
    return 2;
  }
  QTemporaryDir results;
  NoEditorPlatform platform;
  lumvex::FormSeams seams;
  seams.platform = &platform;
  seams.appPath = QFile::encodeName(results.path()).toStdString() + "/";
  seams.showMessage = Report;
  seams.showError = Report;
  seams.settingsFile = results.path() + "/settings.ini";
  lumvex::TForm1 form(seams);
  form.show();
  const std::vector<std::string> paths(argv + 2, argv + argc);
  if (!form.TakeFiles(paths)) {
    std::fprintf(stderr, "lumvex-window-run: no files\n");
    return 2;
  }
  form.findChild<QLineEdit*>("edtKeyword")->setText(args[0]);
  QApplication::processEvents();

  QElapsedTimer timer;
  timer.start();
  form.btnSearchClick();
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

  const auto* pane = form.findChild<QPlainTextEdit*>("Memo1");
  const qsizetype paneLines = pane->toPlainText().split('\n').size();
  const std::size_t logLines = form.Log().Lines().size();
  long long found = 0;
  const QDir folder(results.filePath(QString::fromUtf8("搜索结果")));
  for (const QString& name : folder.entryList(QDir::Files)) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::ReadOnly)) found += file.readAll().count('\n');
  }
  std::printf("%.3f seconds; %zu files; %lld lines found; log %zu lines, pane %lld lines%s\n",
              seconds, form.Selection().size(), found, logLines, static_cast<long long>(paneLines),
              static_cast<std::size_t>(paneLines) == logLines ? "" : " (DIFFERENT)");
  return 0;
}
