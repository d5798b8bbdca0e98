#include "gui/debugwin/debug_win.hpp"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QtGlobal>
#include <iostream>
#include <memory>

#include "common/log_entry.hpp"
#include "config/edict.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui::debugwin {

namespace fs = std::filesystem;

namespace {

constexpr int kStartColumns = 80;
constexpr int kStartRows = 24;

// The window's close box forgets it, as the module's other ways of closing do.
class DbgWindow : public QWidget {
 public:
  DbgWindow() {
    setWindowTitle(suite_text(kWindowTitle));
    setAttribute(Qt::WA_QuitOnClose, false);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    Dbg_kill_topwin();
  }
  // Escape dismisses, as in a dialog.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      Dbg_dismiss();
      return;
    }
    QWidget::keyPressEvent(event);
  }
};

class MessageWindow : public QWidget {
 public:
  explicit MessageWindow(QEventLoop& loop) : loop_(loop) { setAttribute(Qt::WA_QuitOnClose, false); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    loop_.quit();
  }

 private:
  QEventLoop& loop_;
};

// What the module shares between its streams: one per program.
struct Module {
  QPointer<QWidget> window;
  QPointer<QPlainTextEdit> text;
  std::string version;
  fs::path errorlog = config::default_install_dir() / kErrorLogName;
  std::unique_ptr<DbgText> out;
  std::unique_ptr<DbgText> err;
  QtMessageHandler previous_handler = nullptr;
  bool handler_installed = false;
  bool writing = false;

  // At program exit the streams must not keep pointing at buffers about to go.
  ~Module() {
    if (out && std::cout.rdbuf() == out.get()) std::cout.rdbuf(out->prev());
    if (err && std::cerr.rdbuf() == err.get()) std::cerr.rdbuf(err->prev());
    if (handler_installed) qInstallMessageHandler(previous_handler);
  }
};

Module& module() {
  static Module m;
  return m;
}

// Qt's own warnings go where standard error goes, so while it is captured they show in
// the window too.
void to_stderr(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  std::cerr << qFormatLogMessage(type, context, message).toStdString() << '\n';
}

void make_window() {
  Module& m = module();
  auto* window = new DbgWindow();
  auto* layout = new QVBoxLayout(window);
  auto* text = new QPlainTextEdit(window);
  text->setReadOnly(true);
  text->setFont(fixed_font());
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(text, 1);
  auto* bottom = new QWidget(window);
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 0, 0, 0);
  text->setAccessibleName(QStringLiteral("Diagnostic output"));
  auto* dismiss = new QPushButton(suite_text(kDismiss), bottom);
  dismiss->setAutoDefault(true);  // Return on the focused button dismisses, as Space does
  QObject::connect(dismiss, &QPushButton::clicked, window, [] { Dbg_dismiss(); });
  row->addWidget(dismiss);
  row->addStretch(1);
  layout->addWidget(bottom);

  const QFontMetrics cell(text->font());
  window->setSizeIncrement(cell.averageCharWidth(), cell.lineSpacing());
  window->resize(cell.averageCharWidth() * kStartColumns + 40, cell.lineSpacing() * kStartRows + 60);
  m.window = window;
  m.text = text;
}

// Ends a capture: the buffer the stream had before comes back.  A window still up is
// shown until the user closes it, then closed, so nothing written is missed.
void release(std::unique_ptr<DbgText>& stream, std::ostream& os) {
  auto* current = dynamic_cast<DbgText*>(os.rdbuf());
  if (current == nullptr) return;
  os.flush();
  os.rdbuf(current->prev());
  if (module().window) {
    See();
    Dbg_kill_topwin();
  }
  if (stream.get() == current) stream.reset();
}

}  // namespace

DbgText::~DbgText() = default;

void DbgText::write(std::string_view piece) {
  if (piece.empty()) return;
  Module& m = module();
  // A write caused by a write (a Qt warning about the window, say) goes to the old stream.
  if (m.writing) {
    if (prev_) prev_->sputn(piece.data(), static_cast<std::streamsize>(piece.size()));
    return;
  }
  m.writing = true;
  struct Done {
    Module& m;
    ~Done() { m.writing = false; }
  } done{m};

  if (!m.window) make_window();
  QTextCursor end(m.text->document());
  end.movePosition(QTextCursor::End);
  if (!kind_.empty() && m.text->document()->lastBlock().text().isEmpty()) end.insertText(QString::fromStdString(kind_));
  end.insertText(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));

  if (piece.size() > 1) common::append_log_entry(m.errorlog, m.version, piece);  // an unopenable log is skipped

  QWidget* w = m.window;
  if (w->isMinimized()) w->showNormal();
  w->show();
  w->raise();
  m.text->verticalScrollBar()->setValue(m.text->verticalScrollBar()->maximum());
  w->repaint();
}

void DbgText::deliver_pending() {
  if (pending_.empty()) return;
  std::string piece;
  piece.swap(pending_);
  write(piece);
}

DbgText::int_type DbgText::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  if (c == '\n') {
    deliver_pending();
    write("\n");
  } else {
    pending_.push_back(c);
  }
  return ch;
}

std::streamsize DbgText::xsputn(const char* s, std::streamsize n) {
  deliver_pending();
  if (n > 0) write(std::string_view(s, static_cast<std::size_t>(n)));
  return n;
}

int DbgText::sync() {
  deliver_pending();
  return 0;
}

void Take_stdout() {
  if (dynamic_cast<DbgText*>(std::cout.rdbuf()) != nullptr) return;
  Module& m = module();
  m.out = std::make_unique<DbgText>(kStdoutKind, std::cout.rdbuf());
  std::cout.rdbuf(m.out.get());
}

void Take_stderr() {
  if (dynamic_cast<DbgText*>(std::cerr.rdbuf()) != nullptr) return;
  Module& m = module();
  m.err = std::make_unique<DbgText>(kStderrKind, std::cerr.rdbuf());
  std::cerr.rdbuf(m.err.get());
  if (!m.handler_installed) {
    m.previous_handler = qInstallMessageHandler(to_stderr);
    m.handler_installed = true;
  }
}

void Take_all() {
  Take_stdout();
  Take_stderr();
}

void Restore_stdout() { release(module().out, std::cout); }

void Restore_stderr() {
  Module& m = module();
  if (dynamic_cast<DbgText*>(std::cerr.rdbuf()) == nullptr) return;
  if (m.handler_installed) {
    qInstallMessageHandler(m.previous_handler);
    m.handler_installed = false;
  }
  release(m.err, std::cerr);
}

void Restore_all() {
  Restore_stdout();
  Restore_stderr();
}

void Goodbye() {
  Restore_all();
  Dbg_kill_topwin();
}

void See() {
  Module& m = module();
  if (!m.window) return;
  QEventLoop loop;
  QTimer watch;  // the window may be forgotten without being destroyed yet
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, &loop, [&loop, &m] {
    if (!m.window || !m.window->isVisible()) loop.quit();
  });
  watch.start();
  loop.exec();
}

void Dbg_dismiss() {
  Module& m = module();
  if (m.window) m.window->hide();
  Dbg_kill_topwin();
}

void Dbg_kill_topwin() {
  Module& m = module();
  QPointer<QWidget> window = m.window;
  m.window = nullptr;
  m.text = nullptr;
  if (window) {
    window->hide();
    window->deleteLater();  // it may be in the middle of its own close event or button click
  }
}

void Dbg_save_log() {
  Module& m = module();
  if (!m.text) return;
  const QString all = m.text->toPlainText();
  if (all.size() <= 1) return;
  const QByteArray bytes = all.toUtf8();
  // A log that cannot be written keeps the text in the window rather than losing it.
  if (common::append_log_entry(fs::current_path() / kSavedLogName, m.version,
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
    m.text->clear();
}

void Dbg_version(std::string_view version) { module().version = std::string(version); }
const std::string& Dbg_version_text() { return module().version; }

void Dbg_errorlog(const fs::path& file) { module().errorlog = file; }
const fs::path& Dbg_errorlog_path() { return module().errorlog; }

void MessageBox(const QString& text) {
  QEventLoop loop;
  auto window = std::make_unique<MessageWindow>(loop);
  auto* layout = new QVBoxLayout(window.get());
  auto* label = new QLabel(text, window.get());
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  layout->addWidget(label);
  window->show();
  loop.exec();
}

QWidget* Dbg_window() { return module().window; }
QPlainTextEdit* Dbg_text_area() { return module().text; }

}  // namespace pravex::gui::debugwin
