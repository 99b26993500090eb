// The program's entry: the application object, the one window and the event loop. The only
// arguments are files to choose at start (`lumvex FILE...`, as "Open with" passes them).

#include <QApplication>
#include <string>
#include <vector>

#include "ui/qt/ChineseTranslations.h"
#include "ui/qt/CommandLineFiles.h"
#include "ui/qt/TForm1.h"

int main(int argc, char** argv) {
  // Only the program's own name reaches Qt, so no argument is taken as a Qt option.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Only the name: a display name would be appended to the window title on X11.
  QApplication::setApplicationName(QStringLiteral("Lumvex"));
  lumvex::InstallChineseTranslations(app);
  // The arguments' bytes as they are: decoded into text, a name that is no UTF-8 would be lost.
  const std::vector<std::string> arguments(argv, argv + argc);
  lumvex::TForm1 Form1;
  Form1.TakeFiles(lumvex::CommandLineFiles(arguments));
  Form1.show();
  return app.exec();
}
