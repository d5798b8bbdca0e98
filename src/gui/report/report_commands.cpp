/*
 * Makes session and progress reports as PDF files, from the command line or from a dialog. Both
 * routes follow the same path: find the folder for output, have the report built, then hand its
 * document and a ReportCharts to the PDF writer or the printer. ReportCharts mostly holds
 * pointers, so whoever builds the report has to keep it alive and in place until the drawing is
 * over. The command line writes once and returns an exit status, while the dialog rebuilds the
 * document from its note and its anonymize box each time the user saves or prints.
 */
#include "gui/report/report_commands.hpp"

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/installation.hpp"
#include "config/startup.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/report/report_output.hpp"
#include "report/progress_report.hpp"
#include "report/report_paths.hpp"
#include "report/session_report.hpp"

namespace pravex::gui::report {

namespace fs = std::filesystem;
namespace doc = pravex::report;

namespace {

std::string today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

QString path_text(const fs::path& p) { return QString::fromStdString(p.string()); }

// The print folder of an installation, or why there is none.
std::optional<fs::path> print_folder(const fs::path& install_dir, std::string& why, fs::path* recordings = nullptr) {
  // Checked before any settings are read, so a wrong folder gets a message naming it and the
  // option that sets it.
  if (config::check_installation(install_dir) != config::InstallationState::usable) {
    why = install_dir.string() + " is no installation of the suite (see --install-dir)";
    return std::nullopt;
  }
  const auto env = config::ReadSomeEnvSettings(install_dir, config::default_saywhy());
  if (!env.folders) {
    why = env.folders.message();
    return std::nullopt;
  }
  // Filled only on success, from the same settings as the print folder; on a failure the caller's
  // path stays as it was.
  if (recordings) *recordings = env.edict.RAWPATH;
  return env.edict.PRINTPATH;
}

// Owns the report that charts() points into, so the object has to outlive the use of what charts()
// returns.
struct SessionMade {
  doc::SessionReport report;
  ReportCharts charts() const {
    // The last member, suggestions, is left out and so stays null: no unjudged artifact spans are
    // hatched in the report.
    return ReportCharts{&report.session, report.summary.brain, &report.spectra, nullptr, nullptr, {}};
  }
};

struct ProgressMade {
  doc::ProgressReport report;
  std::string client;
  ReportCharts charts() const {
    return ReportCharts{nullptr, std::nullopt, nullptr, &report.progress, &report.protocols, client};
  }
};

// Returns the exit status 1, so that a caller can report and leave in one statement.
int fail(std::ostream& err, const std::string& why) {
  err << "pravex: " << why << '\n';
  return 1;
}

common::Outcome write_to(const fs::path& out, const doc::Document& d, const ReportCharts& charts) {
  return write_report_pdf(d, charts, out);
}

}  // namespace

bool is_day(const std::string& text) {
  // The length is tested as well because Qt's ISO parsing can accept text that goes on after the
  // day. "2024-02-30" has ten characters but is no valid date, and "2024-1-5" fails on its length
  // of 8.
  return text.size() == 10 && QDate::fromString(QString::fromStdString(text), Qt::ISODate).isValid();
}

int run_report(const ReportArgs& args, std::ostream& out, std::ostream& err) {
  // The two sides are equal when both a recording and a client are given, or neither, so exactly
  // one of them gets past this line.
  if (args.recording.has_value() == !args.client.empty())
    return fail(err, "--report needs a recording or --client CODE");
  // An empty day means the option was not given and passes.
  for (const std::string* day : {&args.from, &args.to})
    if (!day->empty() && !is_day(*day)) return fail(err, "--from and --to need a day as YYYY-MM-DD, not " + *day);
  std::string why;
  fs::path target;
  if (args.recording) {
    doc::SessionReportRequest request{*args.recording, {}, args.note, args.anonymize, today()};
    auto made = doc::session_report(request);
    if (!made) return fail(err, made.outcome.message());
    // With --out the print folder is never looked up, so a recording can be reported without a
    // usable installation. That path is used exactly as given; only the default one goes through
    // free_name.
    if (args.out) {
      target = *args.out;
    } else {
      const auto folder = print_folder(args.install_dir, why);
      if (!folder) return fail(err, why + "; give --out");
      target = doc::free_name(doc::session_report_path(*folder, made->client, *args.recording));
    }
    // The report is moved from here on, so the target path, which reads made->client, has to be
    // worked out before this line.
    const SessionMade m{std::move(*made)};
    if (const auto written = write_to(target, m.report.document, m.charts()); !written)
      return fail(err, written.message());
  } else {
    fs::path recordings;
    // Needed even when --out is given, unlike for a session, because this call also supplies the
    // recordings folder.
    const auto folder = print_folder(args.install_dir, why, &recordings);
    if (!folder) return fail(err, why);
    doc::ProgressReportRequest request{recordings, args.install_dir, args.client, args.from,
                                       args.to,    args.anonymize,   today(),     0};
    auto made = doc::progress_report(request);
    if (!made) return fail(err, made.outcome.message());
    // What was left out is only mentioned on the error stream; the report is still written and the
    // status stays 0.
    for (const common::Outcome& left : made->left_out) err << "pravex: " << left.message() << '\n';
    target = args.out ? *args.out : doc::free_name(doc::progress_report_path(*folder, args.client, today()));
    // The code kept here becomes the title of the progress chart, so it is emptied for an
    // anonymized report.
    const ProgressMade m{std::move(*made), args.anonymize ? std::string() : args.client};
    if (const auto written = write_to(target, m.report.document, m.charts()); !written)
      return fail(err, written.message());
  }
  // The output stream gets nothing but the path of the written file, and only after success;
  // messages go to the error stream.
  out << target.string() << '\n';
  return 0;
}

ReportServices default_report_services() {
  ReportServices s;
  // Only a clear Yes replaces the file. No is the default button, so pressing Enter keeps the old
  // report.
  s.replace_existing = [](QWidget* parent, const fs::path& path) {
    return QMessageBox::question(parent, QStringLiteral("Report"),
                                 QStringLiteral("%1 exists already.\n\nReplace it? (No keeps it and saves the new "
                                                "report under a numbered name.)")
                                     .arg(path_text(path)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  s.tell = [](QWidget* parent, const QString& title, const QString& text, bool failed) {
    if (failed)
      QMessageBox::warning(parent, title, text);
    else
      QMessageBox::information(parent, title, text);
  };
  // Runs the callback at once and passes its result on; that result decides whether the dialog
  // closes.
  s.print = [](QWidget* parent, const std::function<bool(QWidget*)>& print) { return print(parent); };
  return s;
}

namespace {

// The note dialog both reports share: the note (session reports), anonymizing, Save PDF,
// Print…; `make` builds the document for the choices made.
void report_dialog(QWidget* parent, const QString& title, bool with_note, const fs::path& default_path,
                   const std::function<doc::Document(const std::string& note, bool anonymize)>& make,
                   const std::function<ReportCharts(bool anonymize)>& charts, const ReportServices& services) {
  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.setObjectName(QStringLiteral("reportDialog"));
  auto* layout = new QVBoxLayout(&dialog);
  QPlainTextEdit* note = nullptr;
  if (with_note) {
    auto* label = new QLabel(QStringLiteral("Clinician's &note (printed in the report):"), &dialog);
    note = new QPlainTextEdit(&dialog);
    note->setObjectName(QStringLiteral("reportNote"));
    note->setAccessibleName(QStringLiteral("Clinician's note"));
    // A note has no use for tab characters; Tab goes on to the next control, as in every
    // other field of a dialog (a keyboard user would otherwise be caught in the note).
    note->setTabChangesFocus(true);
    label->setBuddy(note);
    layout->addWidget(label);
    layout->addWidget(note);
  }
  auto* anonymize = new QCheckBox(QStringLiteral("&Anonymize (no client code or name in the report)"), &dialog);
  anonymize->setObjectName(QStringLiteral("reportAnonymize"));
  layout->addWidget(anonymize);
  // Nothing is saved yet: the label says where "Save PDF" will write.
  auto* where = new QLabel(QStringLiteral("Save PDF writes %1").arg(path_text(default_path)), &dialog);
  where->setObjectName(QStringLiteral("reportTarget"));
  where->setWordWrap(true);
  layout->addWidget(where);
  auto* buttons = new QDialogButtonBox(&dialog);
  // The button box's accepted signal is not connected, so a click closes nothing by itself; the
  // handler below accepts the dialog once the file is written.
  QPushButton* save = buttons->addButton(QStringLiteral("&Save PDF"), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("reportSave"));
  QPushButton* print = buttons->addButton(QStringLiteral("&Print\u2026"), QDialogButtonBox::ActionRole);
  print->setObjectName(QStringLiteral("reportPrint"));
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  // note is null when the dialog was opened without a note field, and the note is then passed as
  // empty text.
  auto document = [&] {
    return make(note ? note->toPlainText().toStdString() : std::string(), anonymize->isChecked());
  };
  QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
    fs::path target = default_path;
    std::error_code ec;
    // symlink_status looks at a link itself, so a link whose target is gone still counts as
    // existing and the user is asked.
    if (fs::exists(fs::symlink_status(target, ec)) && !services.replace_existing(&dialog, target))
      target = doc::free_name(target);
    // The document has to be made before charts() is called: for a session, making it replaces the
    // report that the charts then point into.
    const doc::Document d = document();
    const auto written = write_report_pdf(d, charts(anonymize->isChecked()), target);
    if (!written) {
      services.tell(&dialog, title, QStringLiteral("The report could not be saved:\n%1").arg(outcome_text(written)),
                    true);
      // Leaves the dialog open with its note and choices, so the user can try again.
      return;
    }
    services.tell(&dialog, title, QStringLiteral("The report was saved to\n%1").arg(path_text(target)), false);
    dialog.accept();
  });
  QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
    // Same order as for saving, document first and charts second. A false result from printing
    // keeps the dialog open.
    const doc::Document d = document();
    const ReportCharts c = charts(anonymize->isChecked());
    if (services.print(&dialog, [&](QWidget* p) { return print_report(p, d, c); })) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Blocks until the dialog closes, which keeps the locals that the handlers captured by reference
  // alive.
  dialog.exec();
}

}  // namespace

void show_session_report(QWidget* parent, const fs::path& recording, const fs::path& install_dir,
                         const ReportServices& services) {
  const QString title = QStringLiteral("Session report");
  // Made once, without note or anonymizing, before the dialog opens; the user's choices are later
  // applied to this report.
  auto plain = doc::session_report({recording, install_dir, {}, false, today()});
  if (!plain) {
    services.tell(parent, title, QStringLiteral("The recording cannot be read:\n%1").arg(outcome_text(plain.outcome)),
                  true);
    return;
  }
  // The print folder of the installation given, else of the one holding the recording,
  // else the recording's own folder.
  std::string why;
  std::error_code ec;
  // Four steps up from the file: /suite/a/b/c/rec.x gives /suite, so the recording is expected
  // three folders below its installation.
  const fs::path own = fs::absolute(recording, ec).parent_path().parent_path().parent_path().parent_path();
  std::optional<fs::path> folder = install_dir.empty() ? std::nullopt : print_folder(install_dir, why);
  if (!folder) folder = print_folder(own, why);
  // With no print folder at all, a recording rec.x is reported as rec_report.pdf beside it.
  const fs::path target = folder
                              ? doc::session_report_path(*folder, plain->client, recording)
                              : fs::absolute(recording, ec).parent_path() / (recording.stem().string() + "_report.pdf");
  // Holds the report of the latest choices. Each build replaces it, so charts handed out earlier
  // must not be used after the next build.
  std::optional<doc::SessionReport> chosen;
  auto build = [&](const std::string& note, bool anonymize) {
    chosen = doc::with_choices(*plain, {recording, install_dir, note, anonymize, today()});
    return chosen->document;
  };
  // The flag is not needed, since the client text passed to a session's charts is empty either
  // way.
  auto charts = [&](bool) {
    const doc::SessionReport& r = chosen ? *chosen : *plain;
    return ReportCharts{&r.session, r.summary.brain, &r.spectra, nullptr, nullptr, {}};
  };
  report_dialog(parent, title, true, target, build, charts, services);
}

void show_progress_report(QWidget* parent, const fs::path& install_dir, const std::string& client,
                          const ReportServices& services) {
  const QString title = QStringLiteral("Progress report");
  std::string why;
  fs::path recordings;
  // There is no fallback folder here as there is for a session, because the recordings to report
  // on come from the same settings.
  const auto folder = print_folder(install_dir, why, &recordings);
  if (!folder) {
    services.tell(parent, title, QStringLiteral("There is no folder for reports:\n%1").arg(suite_text(why)), true);
    return;
  }
  auto plain = doc::progress_report({recordings, install_dir, client, {}, {}, false, today(), 0});
  if (!plain) {
    services.tell(parent, title, QStringLiteral("The report cannot be made:\n%1").arg(outcome_text(plain.outcome)),
                  true);
    return;
  }
  // Progress reports have no note, so that argument is ignored; the document is made again from
  // the figures already gathered.
  auto build = [&](const std::string&, bool anonymize) {
    doc::ProgressReportRequest request{recordings, install_dir, client, {}, {}, anonymize, today(), 0};
    return doc::progress_document(*plain, request);
  };
  // These pointers go into plain, which is not replaced while the dialog runs; only the client
  // title depends on the choice.
  auto charts = [&](bool anonymize) {
    return ReportCharts{nullptr,          std::nullopt,      nullptr,
                        &plain->progress, &plain->protocols, anonymize ? std::string() : client};
  };
  // The default path is passed without looking for a free name, since the dialog asks about an
  // existing file when saving.
  report_dialog(parent, title, false, doc::progress_report_path(*folder, client, today()), build, charts, services);
}

}  // namespace pravex::gui::report
