/*
 * Loads the options into the shell state, lets the user change them in a dialog and writes them
 * back to the options file. setpopts fills the options and their path in the state; SetOptions
 * later edits and saves those same values. Both report a failed write through one warning
 * function, whose flag in the state keeps it to a single box per run.
 */
#include "gui/shell/options.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <string>

#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/shell/dead_end_messages.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

std::string write_options(const config::ConfigDict& popts, const fs::path& path) {
  const common::Outcome saved = config::save_tool_options(popts, path);
  if (saved) return {};
  // An empty result means success to the callers, so a failure without a sentence of its own still
  // needs some text.
  return saved.sentence.empty() ? std::string("cannot be written") : saved.sentence;
}

void setpopts(ShellState& state, QWidget* root) {
  // The path is set before the write because the warning below reads it from the state.
  state.options_path = config::options_file_path(state.edict);
  state.popts = config::load_tool_options(state.edict);
  // The options are written back straight after loading, so an unwritable place shows up here and
  // not only after the first change.
  if (const std::string why = write_options(state.popts, state.options_path); !why.empty())
    warn_options_not_written(root, state, why);
}

void warn_options_not_written(QWidget* root, ShellState& state, const std::string& reason) {
  if (state.options_warned) return;
  // Set before the box opens, so a further failure while it is up cannot open a second one.
  state.options_warned = true;
  show_message(root, MessageKind::warning, suite_text(kOptionsNotWrittenTitle),
               options_not_written_text(state.options_path, reason));
}

OptionsDialog::OptionsDialog(QWidget* parent, const config::ConfigDict& popts) : QDialog(parent) {
  setWindowTitle(suite_text(kOptionsTitle));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // What a screen reader calls each menu: the menus show only their current item.  On
  // Linux a combo box's accessible name is its current item whatever is set, so the same
  // words go into the description, which screen readers read after it.
  static constexpr const char* kMenuNames[] = {"Client name in the listing", "Rewards", "Listing output"};
  static_assert(std::size(kMenuNames) == config::OPTIONMENUS.size());
  for (const auto& m : config::OPTIONMENUS) {
    auto* menu = new QComboBox(this);
    menu->setObjectName(suite_text(m.key));
    // The menu is appended only at the end of the pass, so menus_.size() is still its own index: 0
    // for the first, 1 for the second.
    menu->setAccessibleName(QString::fromLatin1(kMenuNames[menus_.size()]));
    menu->setAccessibleDescription(menu->accessibleName());
    for (int i = 0; i < m.count; ++i) menu->addItem(suite_text(m.items[static_cast<std::size_t>(i)]));
    // Has to follow the items, since a combo box cannot select an index it does not hold yet.
    menu->setCurrentIndex(config::option_index(popts, m.key));
    // 30 characters wide, as the option buttons of the suite are.
    menu->setFixedWidth(QFontMetrics(menu->font()).horizontalAdvance(QLatin1Char('0')) * 30 + 30);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(10, 10, 10, 10);
    row->addWidget(menu);
    row->addStretch(1);
    layout->addLayout(row);
    menus_.append(menu);
  }
  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(10, 10, 10, 10);
  auto* done = new QPushButton(QStringLiteral("Done"), this);
  done->setDefault(true);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch(1);
  buttons->addWidget(done);
  buttons->addStretch(1);
  layout->addLayout(buttons);
}

void OptionsDialog::store(config::ConfigDict& popts) const {
  // Relies on menus_ having the order of OPTIONMENUS, as the constructor builds it. A menu with
  // nothing selected reports -1, which is stored as 0.
  for (qsizetype i = 0; i < menus_.size(); ++i)
    popts.set(config::OPTIONMENUS[static_cast<std::size_t>(i)].key,
              std::to_string(std::max(0, menus_[i]->currentIndex())));
}

void SetOptions(QWidget* root, ShellState& state) {
  OptionsDialog dialog(root, state.popts);
  dialog.exec();  // "Done" and the close box end it alike
  dialog.store(state.popts);
  // The path is still empty if setpopts has not run on this state.
  if (state.options_path.empty()) state.options_path = config::options_file_path(state.edict);
  if (const std::string why = write_options(state.popts, state.options_path); !why.empty())
    warn_options_not_written(root, state, why);
}

}  // namespace pravex::gui
