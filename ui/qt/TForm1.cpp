/*
 * Connects Qt widgets to MainWindowLogic in both directions: clicks, edits, drops and close
 * requests go to the logic, and the logic reads and sets the controls through the WindowView
 * overrides. The constructor fills the seams its caller left empty, then makes the settings, the
 * logic and the controls in that order. CreateComponents pairs the rows of the layout table with
 * controls by object name, and LayOut places those pairs again when the window is resized.
 * normalPlace_ follows moves and resizes while the window is in its normal state, for Place() to
 * report.
 */
#include "ui/qt/TForm1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QUrl>
#include <limits>
#include <stdexcept>
#include <utility>

#include "ProgramVersion.h"
#include "platform/common/SearchableFiles.h"
#include "platform/posix/ExecutableFolder.h"
#include "platform/posix/FileManagerLauncher.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/SystemCodePage.h"
#include "ui/WindowLayout.h"
#include "ui/WindowTexts.h"
#include "ui/qt/JpegDecoder.h"
#include "ui/qt/KeywordListDialog.h"
#include "ui/qt/LocalPath.h"
#include "ui/qt/LogView.h"
#include "ui/qt/StandardDialogs.h"
#include "ui/qt/UserSettings.h"

namespace lumvex {

namespace {

const QColor kBannerColour(33, 89, 201);

// The size is set in pixels, not points, because LayOut places the controls in the same
// device-independent pixels; a size in points would follow the screen's dpi and could outgrow its
// control.
QFont WindowFont() {
  QFont font;
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
    font = QFont(QStringLiteral("Tahoma"));
  } else {
    font = QFont(QStringLiteral("Sans Serif"));
    // The hint lets Qt pick some sans-serif face where no family of that name is installed.
    font.setStyleHint(QFont::SansSerif);
  }
  font.setPixelSize(11);
  return font;
}

// A resource that cannot be opened gives an empty array, which ShowBanner hands to the decoder
// like any other picture.
QByteArray Embedded(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A caption on the controls that show one: labels and buttons (a check box is a button).
void ShowCaption(QWidget* widget, const char* caption) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(Utf8(caption));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(Utf8(caption));
  }
}

// Paths of the dragged files, with web addresses and other non-local URLs left out. Null data or
// data without URLs gives an empty list, which TakeDragAsCopy and eventFilter read as "no files
// here".
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(LocalPath::FromUrl(url));
  }
  return paths;
}

}  // namespace

TForm1::TForm1(FormSeams seams, QWidget* parent) : QWidget(parent), seams_(std::move(seams)) {
  Platform* platform = seams_.platform;
  if (platform == nullptr) {
    // Made only when the caller brings no platform. ownedPlatform_ and settings_ are declared
    // before logic_, so they are destroyed after it and stay valid for as long as the logic
    // exists.
    ownedPlatform_ = std::make_unique<PosixPlatform>();
    platform = ownedPlatform_.get();
  }
  if (!seams_.showMessage) seams_.showMessage = ShowPlainMessage;
  if (!seams_.showError) seams_.showError = ShowErrorMessage;
  // ChooseFiles calls OpenDialog1, not seams_.chooseFiles, which may still be empty after this.
  OpenDialog1 = seams_.chooseFiles ? seams_.chooseFiles : ChooseFilesToSearch;
  if (!seams_.chooseKeywordFile) seams_.chooseKeywordFile = ChooseKeywordFile;
  if (!seams_.showInFolder) {
    seams_.showInFolder = [](const std::string& path) { FileManagerLauncher().Show(path); };
  }
  settings_ = std::make_unique<UserSettings>(seams_.settingsFile);
  WindowServices services;
  services.codePageName = SystemCodePageName;
  services.loadSetting = [this](const std::string& name) { return settings_->Load(name); };
  services.saveSetting = [this](const std::string& name, const std::string& value) {
    settings_->Save(name, value);
  };
  services.searchableFilesIn = &SearchableFiles::In;
  services.showInFolder = seams_.showInFolder;
  // WindowView is a private base, so the conversion is allowed only inside this class; make_unique
  // could not do it from a plain *this.
  WindowView& view = *this;
  // The logic has to exist before CreateComponents, whose connections call it through logic_.
  logic_ = std::make_unique<MainWindowLogic>(view, *platform, std::move(services));

  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(QIcon(QStringLiteral(":/lumvex/lumvex-128.png")));
  setFont(WindowFont());
  setAcceptDrops(true);
  CreateComponents();
  resize(WindowLayout::kClientWidth, WindowLayout::kClientHeight);
  // Any smaller and the keyword field and the Search button would overlap.
  setMinimumSize(WindowLayout::kClientWidth, WindowLayout::kClientHeight);
  // Placed now, not only on the first resize event: a hidden window is laid out already.
  LayOut(width(), height());
  // Qt holds back move and resize events while a window is hidden, so the place is recorded by
  // hand here. FormCreate comes last, when the controls the logic may call on exist and are
  // placed.
  CentreOnScreen();
  KeepNormalPlace();
  FormCreate();
}

// Defined here and not in the header, where UserSettings is only declared: unique_ptr needs the
// complete type to delete it.
TForm1::~TForm1() = default;

// Children made later are stacked above earlier ones, so the order of creation matters: the strip
// Label2 comes first and lies beneath the logo and the progress bar. The object names are the keys
// by which the loop at the end finds each control.
void TForm1::CreateComponents() {
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  // A label does not fill its own background by default; without this the strip's colour would not
  // show.
  Label2->setAutoFillBackground(true);
  QPalette strip = Label2->palette();
  strip.setColor(QPalette::Window, kBannerColour);
  Label2->setPalette(strip);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setToolTip(Utf8(WindowTexts::kVersionTooltip) + Utf8(kProgramVersion));
  ShowBanner();

  // A thin bar in the empty right part of the strip, shown only while a run goes on.
  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("progressBar");
  // The range matches the permille that SetProgress takes: 250 fills a quarter of the bar.
  progressBar_->setRange(0, 1000);
  progressBar_->setTextVisible(false);
  progressBar_->setStyleSheet(
      "QProgressBar { border: none; background: rgba(255, 255, 255, 60); }"
      "QProgressBar::chunk { background: white; }");
  progressBar_->hide();

  Memo1 = new LogView(this);
  Memo1->setObjectName("Memo1");
  Memo1->SetMenuExtension([this](QMenu& menu) { AddResultEntries(menu); });

  btnSelect = new QPushButton(this);
  btnSelect->setObjectName("btnSelect");
  connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });

  edtKeyword = new QLineEdit(this);
  edtKeyword->setObjectName("edtKeyword");
  // Qt keeps 32,767 characters unless told otherwise and cuts a longer paste without a word.
  edtKeyword->setMaxLength(std::numeric_limits<int>::max());
  // A line edit accepts drops itself, so the window's own drag handlers would not see files
  // dragged over it; eventFilter gets them first.
  edtKeyword->installEventFilter(this);
  // Enter goes through click(), which does nothing on a disabled button, so
  // SetSearchEnabled(false) stops both ways in. btnSearch is still null at this point, but the
  // lambda reads it only when Enter is pressed.
  connect(edtKeyword, &QLineEdit::returnPressed, this, [this] { btnSearch->click(); });
  // textChanged also fires when the program sets a different text, so SetKeywordText leads to
  // KeywordEdited as well.
  connect(edtKeyword, &QLineEdit::textChanged, this, [this] { logic_->KeywordEdited(); });

  btnList = new QPushButton(this);
  btnList->setObjectName("btnList");
  connect(btnList, &QPushButton::clicked, this, [this] { logic_->btnListClick(); });

  chkIgnoreCase = new QCheckBox(this);
  chkIgnoreCase->setObjectName("chkIgnoreCase");
  connect(chkIgnoreCase, &QCheckBox::toggled, this, [this] { logic_->IgnoreCaseToggled(); });

  btnSearch = new QPushButton(this);
  btnSearch->setObjectName("btnSearch");
  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });

  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");

  cboEncoding = new QComboBox(this);
  cboEncoding->setObjectName("cboEncoding");
  // activated reports only a choice made by the user. Filling the box in ShowResultEncodings
  // therefore does not come back to the logic as a choice; currentIndexChanged would.
  connect(cboEncoding, &QComboBox::activated, this,
          [this](int index) { logic_->ResultEncodingChosen(index); });

  chkWholeCell = new QCheckBox(this);
  chkWholeCell->setObjectName("chkWholeCell");
  connect(chkWholeCell, &QCheckBox::toggled, this, [this] { logic_->WholeCellToggled(); });

  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");

  cboFormat = new QComboBox(this);
  cboFormat->setObjectName("cboFormat");
  connect(cboFormat, &QComboBox::activated, this,
          [this](int index) { logic_->ResultFormatChosen(index); });

  chkWithSource = new QCheckBox(this);
  chkWithSource->setObjectName("chkWithSource");
  connect(chkWithSource, &QCheckBox::toggled, this, [this] { logic_->WithSourceToggled(); });

  chkHeader = new QCheckBox(this);
  chkHeader->setObjectName("chkHeader");
  connect(chkHeader, &QCheckBox::toggled, this, [this] { logic_->HeaderToggled(); });

  // A shortcut works for the whole window, whichever control has the focus; a key handler on one
  // widget would not.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { logic_->EscapePressed(); });

  // Each call puts its second widget right after its first, so the chain has to be built from
  // front to back. A new control belongs at its place in this sequence.
  setTabOrder(btnSelect, edtKeyword);
  setTabOrder(edtKeyword, btnList);
  setTabOrder(btnList, chkIgnoreCase);
  setTabOrder(chkIgnoreCase, btnSearch);
  setTabOrder(btnSearch, cboEncoding);
  setTabOrder(cboEncoding, chkWholeCell);
  setTabOrder(chkWholeCell, cboFormat);
  setTabOrder(cboFormat, chkWithSource);
  setTabOrder(chkWithSource, chkHeader);

  // Every control of the layout's table, with the text its row gives it.
  for (const WindowPart& part : WindowLayout::Parts()) {
    const QString name =
        QString::fromUtf8(part.name.data(), static_cast<qsizetype>(part.name.size()));
    auto* widget = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    // A row whose name matches no direct child stops the construction, so a renamed control or a
    // new row shows up at the first start and not as a control left unplaced.
    if (widget == nullptr)
      throw std::logic_error("the window has no control " + name.toStdString());
    if (part.caption != nullptr) ShowCaption(widget, part.caption);
    // Only a pointer to the row is kept, so the table behind Parts() has to outlive the window.
    placed_.emplace_back(widget, &part);
  }
}

// On a screen of twice the density the logo drawn at twice the size keeps it sharp; it takes
// the same 185 x 38 place. A damaged picture leaves the strip without a logo; the window works
// the same.
void TForm1::ShowBanner() {
  // Candidates in order of preference, and the first that decodes wins. At a ratio of 2 the large
  // logo is tried, then the plain one; at 1 only the plain one. A picture given by the caller
  // stands in for the plain one.
  std::vector<QByteArray> pictures;
  if (devicePixelRatioF() >= 1.5) pictures.push_back(Embedded(":/lumvex/logo@2x.jpg"));
  pictures.push_back(seams_.bannerJpeg ? *seams_.bannerJpeg : Embedded(":/lumvex/logo.jpg"));
  for (const QByteArray& jpeg : pictures) {
    if (std::optional<QImage> logo = JpegDecoder::Decode(jpeg)) {
      QPixmap pixmap = QPixmap::fromImage(*logo);
      // The picture's width over its width in the layout: a logo 370 pixels wide in a place of 185
      // gets a ratio of 2 and is drawn 185 wide.
      pixmap.setDevicePixelRatio(static_cast<qreal>(logo->width()) /
                                 WindowLayout::Part("Image1").design.width);
      Image1->setPixmap(pixmap);
      return;
    }
  }
  // Clears a logo left from an earlier call, as this also runs on a change of screen.
  Image1->setPixmap(QPixmap());
}

// Setting the title or font in the constructor can already send events here, before there is an
// Image1; hence the null test. The base class still gets each event.
bool TForm1::event(QEvent* event) {
  // Moved to a screen of another density: the logo that suits it.
  if (event->type() == QEvent::ScreenChangeInternal && Image1 != nullptr) ShowBanner();
  return QWidget::event(event);
}

// Uses the area free of panels and task bars. An area of 1920 x 1040 at 0,0 has its centre at
// 959,519, so a window of 600 x 400 would go to 659,319. Without a screen the window stays where
// it is.
void TForm1::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm1::FormCreate() {
  logic_->FormCreate(seams_.appPath ? *seams_.appPath : ExecutableFolder());
}

// Qt lays out in device-independent pixels: the 96-dpi layout as it stands, stretched by the
// anchors.
void TForm1::LayOut(int width, int height) {
  // Does nothing until CreateComponents has filled placed_, so an early resize is harmless.
  for (const auto& [widget, part] : placed_) {
    const LayoutRect r = WindowLayout::Place(*part, width, height, WindowLayout::kDesignDpi);
    widget->setGeometry(r.x, r.y, r.width, r.height);
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut(width(), height());
  KeepNormalPlace();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepNormalPlace();
}

// While maximised or minimised the window is elsewhere; where it goes back to is kept.
void TForm1::KeepNormalPlace() {
  // Without this return the maximised size would overwrite the place the window goes back to.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  normalPlace_ = LayoutRect{x(), y(), width(), height()};
}

// The frame's corner (pos()) and the client size, as move() and resize() take them.
WindowPlace TForm1::Place() const { return WindowPlace{normalPlace_, isMaximized()}; }

std::vector<LayoutRect> TForm1::ScreenAreas() const {
  std::vector<LayoutRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    areas.push_back(LayoutRect{area.x(), area.y(), area.width(), area.height()});
  }
  return areas;
}

// The order matters. The maximised state is dropped first, or KeepNormalPlace would return early
// and not record the new rectangle; it is set again last, so that normalPlace_ holds the given
// place and not the full screen.
void TForm1::MoveTo(const WindowPlace& place) {
  const LayoutRect& r = place.rect;
  setWindowState(windowState() & ~Qt::WindowMaximized);
  move(r.x, r.y);
  resize(r.width, r.height);
  KeepNormalPlace();
  if (place.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

bool TForm1::TakeFiles(const std::vector<std::string>& paths) { return logic_->TakeFiles(paths); }

// After Qt's own entries, the two that lead to the last result file.
void TForm1::AddResultEntries(QMenu& menu) {
  // Entries that cannot be used are greyed out, not left out. The copy entry has its own
  // condition, as there may be unmatched keywords with or without a result file.
  const bool hasResult = logic_->HasResult();
  menu.addSeparator();
  QAction* open = menu.addAction(QString::fromStdString(logic_->OpenResultText()), this,
                                 [this] { logic_->OpenResultFile(); });
  open->setEnabled(hasResult);
  QAction* folder = menu.addAction(Utf8(WindowTexts::kShowFolderText), this,
                                   [this] { logic_->ShowResultFolder(); });
  folder->setEnabled(hasResult);
  menu.addSeparator();
  QAction* unmatched = menu.addAction(Utf8(WindowTexts::kCopyUnmatchedText), this,
                                      [this] { logic_->CopyUnmatched(); });
  unmatched->setEnabled(logic_->HasUnmatched());
}

void TForm1::btnSelectClick() { logic_->btnSelectClick(); }

void TForm1::btnSearchClick() { logic_->btnSearchClick(); }

void TForm1::Search() { logic_->Search(); }

std::u16string TForm1::KeywordText() const { return edtKeyword->text().toStdU16String(); }

// Signals are not blocked here, unlike in the check box setters below: a changed text calls
// KeywordEdited before this returns, so the logic must be ready for that call.
void TForm1::SetKeywordText(const std::u16string& text) {
  edtKeyword->setText(QString::fromStdU16String(text));
}

bool TForm1::IgnoreCaseChecked() const { return chkIgnoreCase->isChecked(); }

bool TForm1::WholeCellChecked() const { return chkWholeCell->isChecked(); }

// Set from the saved setting before the window is shown: not a change of the user's to save.
void TForm1::SetWholeCellChecked(bool checked) {
  // Holds back toggled, and with it WholeCellToggled, until the function returns.
  const QSignalBlocker quiet(chkWholeCell);
  chkWholeCell->setChecked(checked);
}

bool TForm1::WithSourceChecked() const { return chkWithSource->isChecked(); }

void TForm1::SetWithSourceChecked(bool checked) {
  const QSignalBlocker quiet(chkWithSource);
  chkWithSource->setChecked(checked);
}

bool TForm1::HeaderChecked() const { return chkHeader->isChecked(); }

void TForm1::SetHeaderChecked(bool checked) {
  const QSignalBlocker quiet(chkHeader);
  chkHeader->setChecked(checked);
}

void TForm1::SetSelectEnabled(bool enabled) { btnSelect->setEnabled(enabled); }

// Switches the keyword field together with the options of the search. The encoding and format
// boxes are not among them; they have their own setters.
void TForm1::SetKeywordEnabled(bool enabled) {
  edtKeyword->setEnabled(enabled);
  btnList->setEnabled(enabled);
  chkIgnoreCase->setEnabled(enabled);
  chkWholeCell->setEnabled(enabled);
  chkWithSource->setEnabled(enabled);
  chkHeader->setEnabled(enabled);
}

void TForm1::SetSearchEnabled(bool enabled) { btnSearch->setEnabled(enabled); }

void TForm1::SetSearchCaption(const std::string& caption) {
  btnSearch->setText(QString::fromStdString(caption));
}

void TForm1::SetSelectTooltip(const std::string& text) {
  btnSelect->setToolTip(QString::fromStdString(text));
}

void TForm1::SetListCaption(const std::string& caption) {
  btnList->setText(QString::fromStdString(caption));
}

void TForm1::SetListTooltip(const std::string& text) {
  btnList->setToolTip(QString::fromStdString(text));
}

void TForm1::FocusKeyword() { edtKeyword->setFocus(Qt::OtherFocusReason); }

void TForm1::ShowMessage(const std::string& text) {
  // The default box is modal and runs its own event loop, so this returns only once the user has
  // closed it, and other events are handled meanwhile.
  seams_.showMessage(this, QString::fromStdString(text));
}

void TForm1::ShowError(const std::string& text) {
  seams_.showError(this, QString::fromStdString(text));
}

std::optional<std::vector<std::string>> TForm1::ChooseFiles() { return OpenDialog1(this); }

std::optional<std::u16string> TForm1::EditKeywordList(const std::u16string& list,
                                                      const KeywordListEditor& editor) {
  KeywordListDialog dialog(editor, list, seams_.chooseKeywordFile, seams_.showError, this);
  return dialog.Run();
}

// A line end after the last line too, as a spreadsheet copies a column.
void TForm1::CopyLines(const std::vector<std::string>& lines) {
  // The lines "a" and "b" become "a", line end, "b", line end. An empty list puts an empty text on
  // the clipboard.
  QString text;
  for (const std::string& line : lines) text += QString::fromStdString(line) + '\n';
  QGuiApplication::clipboard()->setText(text);
}

// Handles waiting clicks, key presses and close requests before returning, so the logic can be
// entered again from inside its own call.
void TForm1::PumpEvents() { QCoreApplication::processEvents(); }

void TForm1::SetProgressVisible(bool visible) { progressBar_->setVisible(visible); }

// Qt ignores a value outside 0 to 1000, and the bar then stays as it was.
void TForm1::SetProgress(int permille) { progressBar_->setValue(permille); }

void TForm1::ClearLog() { Memo1->ClearLines(); }

// Hands the whole batch over in one call, since LogView repaints once per call and not once per
// line.
void TForm1::AppendLogLines(const std::vector<std::string>& lines) {
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text << QString::fromStdString(line);
  Memo1->AppendLines(text);
}

// Replaces the whole list. `chosen` is an index into `entries`; -1 leaves the box with nothing
// chosen.
void TForm1::ShowResultEncodings(const std::vector<std::string>& entries, int chosen) {
  cboEncoding->clear();
  for (const std::string& entry : entries) cboEncoding->addItem(QString::fromStdString(entry));
  cboEncoding->setCurrentIndex(chosen);
  // The list shows a long code page name whole, even where the box is too narrow for it.
  QAbstractItemView* list = cboEncoding->view();
  // Room for the widest entry plus the frame on both sides: 200 wide with a frame of 1 gives 202.
  list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
}

void TForm1::SetResultEncodingEnabled(bool enabled) { cboEncoding->setEnabled(enabled); }

void TForm1::ShowResultFormats(const std::vector<std::string>& entries, int chosen) {
  cboFormat->clear();
  for (const std::string& entry : entries) cboFormat->addItem(QString::fromStdString(entry));
  cboFormat->setCurrentIndex(chosen);
}

void TForm1::SetResultFormatEnabled(bool enabled) { cboFormat->setEnabled(enabled); }

// close() passes through closeEvent, so the logic is asked by CloseRequested here too and can
// still keep the window open.
void TForm1::CloseWindow() { close(); }

int TForm1::DoubleClickMilliseconds() const {
  return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (logic_->CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// A drop is always taken as a copy: a file manager told "moved" may delete the originals.
bool TForm1::TakeDragAsCopy(QDropEvent* event) {
  // Refused when the logic takes no drops, when the source offers no copy, or when there is no
  // local file among the data.
  if (!logic_->AcceptsDrops() || !(event->possibleActions() & Qt::CopyAction) ||
      LocalFiles(event->mimeData()).empty()) {
    event->ignore();
    return false;
  }
  // Sets the action explicitly, because the proposed one may be a move: a source offering both and
  // proposing a move is still answered with a copy.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) { TakeDragAsCopy(event); }

void TForm1::dragMoveEvent(QDragMoveEvent* event) { TakeDragAsCopy(event); }

void TForm1::dropEvent(QDropEvent* event) {
  // Asked again at the drop itself, as the logic's answer may have changed since the last drag
  // move.
  if (!TakeDragAsCopy(event)) return;
  // When no file was taken, the acceptance is withdrawn, so the source is not told that the drop
  // succeeded.
  if (!logic_->TakeFiles(LocalFiles(event->mimeData()))) event->ignore();
}

// Files dragged over the keyword field choose files too, instead of pasting their paths.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtKeyword) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        // The enter and move events both derive from QDropEvent, so the cast holds for all three
        // cases.
        auto* drag = static_cast<QDropEvent*>(event);
        // Dragged text and the like goes on to the field, which inserts it as usual.
        if (LocalFiles(drag->mimeData()).empty()) break;
        if (event->type() == QEvent::Drop) {
          dropEvent(drag);
        } else {
          dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        }
        // Returned even when the files were refused, for instance while the logic accepts no
        // drops; otherwise the field would paste their paths.
        return true;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace lumvex
