// The program's entry: the application object, the one window and the event loop. It reads no
// arguments.

#include <QApplication>

#include "ui/qt/TForm1.h"

int main(int, char** argv) {
  // Only the program's own name reaches Qt, so no command-line option changes anything.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Only the name: a display name would be appended to the window title on X11.
  QApplication::setApplicationName(QStringLiteral("Lumvex"));
  lumvex::TForm1 Form1;
  Form1.show();
  return app.exec();
}
