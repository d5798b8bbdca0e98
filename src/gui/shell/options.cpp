#include "gui/shell/options.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <string>

#include "common/atomic_write.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/shell/dead_end_messages.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

fs::path options_file_path(const config::Edict& edict) {
  const fs::path wanted = edict.PROGRAMPATH / "Utilities" / "pravex.ini";
  if (auto found = common::resolve_nocase(wanted)) return *found;
  if (auto folder = common::resolve_nocase(edict.PROGRAMPATH / "Utilities")) return *folder / "pravex.ini";
  return wanted;
}

int option_index(const config::ConfigDict& popts, std::string_view key) {
  const OptionMenu* menu = nullptr;
  for (const auto& m : OPTIONMENUS)
    if (m.key == key) menu = &m;
  const std::string* value = popts.find(key);
  if (value == nullptr || menu == nullptr) return 0;
  const std::string_view text = common::trim(*value);
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return (n >= 0 && n < menu->count) ? n : 0;
}

std::string write_options(const config::ConfigDict& popts, const fs::path& path) {
  if (config::WriteConfig(popts, 1, path) >= 0) return {};
  // The INI writer gives only a code; the same bytes written again tell the reason.
  config::ConfigDict content = popts;
  content.erase(config::kFilenameKey);
  const auto outcome = common::replace_file_atomically(common::resolve_nocase_for_write(path).value_or(path),
                                                       config::ConfigText(content));
  if (outcome) return {};
  return outcome.reason.empty() ? std::string("cannot be written") : outcome.reason;
}

config::ConfigDict setpopts(const config::Edict& edict, std::string* write_error) {
  const fs::path path = options_file_path(edict);
  config::ConfigDict popts;
  if (auto loaded = config::LoadConfig(path)) popts = std::move(*loaded.config);
  for (const auto& m : OPTIONMENUS)
    if (!popts.contains(m.key)) popts.set(m.key, "0");
  const std::string why = write_options(popts, path);
  if (write_error) *write_error = why;
  return popts;
}

void setpopts(ShellState& state, QWidget* root) {
  state.options_path = options_file_path(state.edict);
  std::string why;
  state.popts = setpopts(state.edict, &why);
  if (!why.empty()) warn_options_not_written(root, state, why);
}

void warn_options_not_written(QWidget* root, ShellState& state, const std::string& reason) {
  if (state.options_warned) return;
  state.options_warned = true;
  show_message(root, MessageKind::warning, QString::fromLatin1(kOptionsNotWrittenTitle),
               options_not_written_text(state.options_path, reason));
}

OptionsDialog::OptionsDialog(QWidget* parent, const config::ConfigDict& popts) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(kOptionsTitle));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& m : OPTIONMENUS) {
    auto* menu = new QComboBox(this);
    menu->setObjectName(QString::fromLatin1(m.key.data(), static_cast<qsizetype>(m.key.size())));
    for (int i = 0; i < m.count; ++i)
      menu->addItem(QString::fromLatin1(m.items[static_cast<std::size_t>(i)].data(),
                                        static_cast<qsizetype>(m.items[static_cast<std::size_t>(i)].size())));
    menu->setCurrentIndex(option_index(popts, m.key));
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
  for (qsizetype i = 0; i < menus_.size(); ++i)
    popts.set(OPTIONMENUS[static_cast<std::size_t>(i)].key, std::to_string(std::max(0, menus_[i]->currentIndex())));
}

void SetOptions(QWidget* root, ShellState& state) {
  OptionsDialog dialog(root, state.popts);
  dialog.exec();  // "Done" and the close box end it alike
  dialog.store(state.popts);
  if (state.options_path.empty()) state.options_path = options_file_path(state.edict);
  if (const std::string why = write_options(state.popts, state.options_path); !why.empty())
    warn_options_not_written(root, state, why);
}

}  // namespace pravex::gui
