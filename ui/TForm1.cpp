#include "ui/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/SearchRun.h"
#include "platform/posix/ExecutableFolder.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/SystemCodePage.h"
#include "ui/JpegDecoder.h"
#include "ui/LogView.h"
#include "ui/StandardDialogs.h"

namespace lumvex {

bool Searching = false;

namespace {

const QString kTitle = QStringLiteral("Lumvex V1.0");
const QString kSearchCaption = QString::fromUtf8("搜索");
const QString kStopCaption = QString::fromUtf8("停止");
const QColor kBannerColour(33, 89, 201);
constexpr int kClientWidth = 386;
constexpr int kClientHeight = 291;
// The tooltip of the file button names the chosen files up to this many, else counts them.
constexpr int kTooltipFileLimit = 10;
constexpr int kProgressRepaintMs = 100;

std::vector<std::string> HelpLines() {
  return {"", "程序可一次从多个文本文件中搜索含有关键字的行。", "",
          "若搜索结果不为空，则保存并打开之。"};
}

// Blank as the run sees it: nothing left once it is trimmed the run's way.
bool IsBlank(const QString& text) { return SearchRun::TrimKeyword(text.toStdU16String()).empty(); }

QFont WindowFont() {
  QFont font;
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
    font = QFont(QStringLiteral("Tahoma"));
  } else {
    font = QFont(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
  }
  font.setPixelSize(11);
  return font;
}

QByteArray EmbeddedLogo() {
  QFile file(QStringLiteral(":/lumvex/logo.jpg"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

QString SelectionTooltip(const QStringList& paths) {
  if (paths.size() > kTooltipFileLimit) return QString::fromUtf8("%1 个文件").arg(paths.size());
  return paths.join('\n');
}

}  // namespace

TForm1::TForm1(FormSeams seams, QWidget* parent)
    : QWidget(parent),
      seams_(std::move(seams)),
      log_([this] { return platform_->Now(); }, HelpLines()) {
  if (seams_.platform != nullptr) {
    platform_ = seams_.platform;
  } else {
    ownedPlatform_ = std::make_unique<PosixPlatform>();
    platform_ = ownedPlatform_.get();
  }
  if (!seams_.showMessage) seams_.showMessage = ShowPlainMessage;
  if (!seams_.showError) seams_.showError = ShowErrorMessage;
  OpenDialog1 = seams_.chooseFiles ? seams_.chooseFiles : ChooseFilesToSearch;

  setWindowTitle(kTitle);
  setWindowIcon(QIcon(QStringLiteral(":/lumvex/lumvex-128.png")));
  setFont(WindowFont());
  setAcceptDrops(true);
  CreateComponents();
  resize(kClientWidth, kClientHeight);
  CentreOnScreen();
  FormCreate();
}

// The child widgets outlive the members (QWidget deletes them later), so the log pane lets go
// of the log here, while the log still exists.
TForm1::~TForm1() { Memo1->Detach(); }

void TForm1::CreateComponents() {
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setAutoFillBackground(true);
  QPalette strip = Label2->palette();
  strip.setColor(QPalette::Window, kBannerColour);
  Label2->setPalette(strip);

  Label1 = new QLabel(QString::fromUtf8("关键字"), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(7, 81, 36, 13);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 185, 38);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ShowBanner();

  // A thin bar in the empty right part of the strip, shown only while a run goes on.
  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("progressBar");
  progressBar_->setRange(0, 1000);
  progressBar_->setTextVisible(false);
  progressBar_->setStyleSheet(
      "QProgressBar { border: none; background: rgba(255, 255, 255, 60); }"
      "QProgressBar::chunk { background: white; }");
  progressBar_->hide();

  Memo1 = new LogView(this);
  Memo1->setObjectName("Memo1");
  Memo1->Attach(log_);

  btnSelect = new QPushButton(QString::fromUtf8("选择要搜索的文件.."), this);
  btnSelect->setObjectName("btnSelect");
  btnSelect->setGeometry(49, 44, 144, 25);
  connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });

  edtKeyword = new QLineEdit(this);
  edtKeyword->setObjectName("edtKeyword");
  edtKeyword->installEventFilter(this);
  connect(edtKeyword, &QLineEdit::returnPressed, this, [this] { btnSearch->click(); });

  btnSearch = new QPushButton(kSearchCaption, this);
  btnSearch->setObjectName("btnSearch");
  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });

  setTabOrder(btnSelect, edtKeyword);
  setTabOrder(edtKeyword, btnSearch);
}

void TForm1::ShowBanner() {
  const QByteArray jpeg = seams_.bannerJpeg ? *seams_.bannerJpeg : EmbeddedLogo();
  // A damaged picture leaves the strip without a logo; the window works the same.
  if (std::optional<QImage> logo = JpegDecoder::Decode(jpeg)) {
    Image1->setPixmap(QPixmap::fromImage(*logo));
  }
}

void TForm1::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm1::FormCreate() { AppPath = seams_.appPath ? *seams_.appPath : ExecutableFolder(); }

// The strip and the keyword field widen with the window, the Search button follows its right
// edge, and the log keeps its top and takes all the height below.
void TForm1::LayOut(int width, int height) {
  Label2->setGeometry(0, 0, width, 38);
  progressBar_->setGeometry(195, 27, std::max(0, width - 203), 5);
  edtKeyword->setGeometry(49, 78, width - (kClientWidth - 248), 21);
  btnSearch->setGeometry(width - (kClientWidth - 303), 76, 75, 25);
  Memo1->setGeometry(0, 107, width, std::max(0, height - 107));
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut(width(), height());
}

bool TForm1::Idle() const { return btnSearch->text() == kSearchCaption; }

void TForm1::ReplaceSelection(const QStringList& paths) {
  SelectionList.clear();
  for (const QString& path : paths) SelectionList.push_back(QFile::encodeName(path).toStdString());
  btnSelect->setToolTip(SelectionTooltip(paths));
}

void TForm1::btnSelectClick() {
  if (std::optional<QStringList> chosen = OpenDialog1(this)) ReplaceSelection(*chosen);
}

void TForm1::btnSearchClick() {
  // The caption alone tells whether a run is going on; this branch runs nested inside it.
  if (btnSearch->text() == kStopCaption) {
    lumvex::Searching = false;
    btnSearch->setEnabled(false);
    return;
  }
  if (SelectionList.empty()) {
    seams_.showMessage(this, QString::fromUtf8("请选择文件！"));
    return;
  }
  if (IsBlank(edtKeyword->text())) {
    seams_.showMessage(this, QString::fromUtf8("请输入关键字！"));
    return;
  }
  btnSelect->setEnabled(false);
  edtKeyword->setEnabled(false);
  btnSearch->setText(kStopCaption);
  lumvex::Searching = true;
  Search();
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

void TForm1::Search() {
  progressShown_.invalidate();
  progressBar_->setValue(0);
  progressBar_->show();
  try {
    const CodePage& legacy = LegacyCodePage();
    SearchRun run(*this, *platform_, AppPath, legacy);
    run.Execute();
    progressBar_->hide();
  } catch (const std::exception& e) {
    // The run restores the controls before it rethrows; this covers a failure before it began.
    RestoreIdle();
    progressBar_->hide();
    ShowFailure(e.what());
  }
}

void TForm1::RestoreIdle() {
  btnSelect->setEnabled(true);
  edtKeyword->setEnabled(true);
  btnSearch->setText(kSearchCaption);
  btnSearch->setEnabled(true);
}

// The message as the user sees it: a full stop is added unless the text already ends in a
// character at or below it ('.', '!', ',', ...).
void TForm1::ShowFailure(const char* message) {
  QString text = QString::fromUtf8(message);
  if (!text.isEmpty() && text.back().unicode() > u'.') text += u'.';
  seams_.showError(this, text);
}

const CodePage& TForm1::LegacyCodePage() {
  if (!legacy_) {
    try {
      legacy_ = CodePage::Open(SystemCodePageName());
    } catch (const std::invalid_argument&) {
      // iconv lacks the locale's code page: windows-1252 still decodes every byte.
      legacy_ = CodePage::Open("CP1252");
    }
  }
  return *legacy_;
}

std::u16string TForm1::KeywordText() const { return edtKeyword->text().toStdU16String(); }

void TForm1::SetSelectEnabled(bool enabled) { btnSelect->setEnabled(enabled); }

void TForm1::SetKeywordEnabled(bool enabled) { edtKeyword->setEnabled(enabled); }

void TForm1::SetSearchEnabled(bool enabled) { btnSearch->setEnabled(enabled); }

void TForm1::SetSearchCaption(const std::string& caption) {
  btnSearch->setText(QString::fromStdString(caption));
}

void TForm1::PumpEvents() { QCoreApplication::processEvents(); }

bool TForm1::Searching() const { return lumvex::Searching; }

void TForm1::AddLogLine(const std::string& message) { log_.AddLogLine(message); }

void TForm1::OpenResult(const std::string& path) { platform_->OpenInTextEditor(path); }

void TForm1::ShowProgress(std::int64_t scanned, std::int64_t total) {
  // Repainting on every report would cost more than the scan itself on fast disks.
  if (progressShown_.isValid() && progressShown_.elapsed() < kProgressRepaintMs) return;
  progressShown_.start();
  const double fraction = total > 0 ? static_cast<double>(scanned) / static_cast<double>(total) : 0;
  progressBar_->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000));
}

// Closing during a run stops it as the Stop button would; the window closes once the run has
// cleaned up (the result file closed, and kept when it holds lines).
void TForm1::closeEvent(QCloseEvent* event) {
  if (Idle()) {
    event->accept();
    return;
  }
  lumvex::Searching = false;
  btnSearch->setEnabled(false);
  closeRequested_ = true;
  event->ignore();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (Idle() && !LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (Idle() && !LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (!Idle() || paths.isEmpty()) return;
  ReplaceSelection(paths);
  event->acceptProposedAction();
}

// Files dragged over the keyword field choose files too, instead of pasting their paths.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtKeyword) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (LocalFiles(drag->mimeData()).isEmpty()) break;
        if (event->type() == QEvent::Drop) {
          dropEvent(drag);
        } else {
          dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        }
        return true;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace lumvex
