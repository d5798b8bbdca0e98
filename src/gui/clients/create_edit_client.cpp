/*
 * Runs the dialog chains that create or change a client and hands the answers to the clients
 * module. Both chains share getfulldob, which collects name, date of birth and sex in turn; the
 * first dialog left without an answer ends the chain. Creation lists the current clients first,
 * because the codes taken from that list decide whether a new one is acceptable, while editing
 * starts from the record SelectClient returns. In both, the caller's environment is set in the
 * clients module before localedict() is read.
 */
#include "gui/clients/create_edit_client.hpp"

#include <QStringList>

#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "gui/clients/busy_adapter.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace {

constexpr const char* kMale = "Male";
constexpr const char* kFemale = "Female";
constexpr const char* kCurrentSetting = "Current setting is ";
constexpr const char* kNoSetting = "No setting yet: choose one";
constexpr const char* kWriteFailedTitle = "Client not saved";

// Keeps a missing key apart from an empty value: nothing for the first, a copy of the text for the
// second.
std::optional<std::string> value_of(const config::ConfigDict& dict, std::string_view key) {
  if (const std::string* v = dict.find(key)) return *v;
  return std::nullopt;
}

}  // namespace

QString created_client_text(const config::ConfigDict& record, const std::filesystem::path& data_folder) {
  const std::string code = record.value_or("client.clientid", "");
  const std::string sex = record.value_or("client.biologicalsex", "");
  const QString none = QStringLiteral("(none)");
  const auto shown = [&none](const std::string& text) { return text.empty() ? none : suite_text(text); };
  // All five texts go into one arg() call, which fills the places in a single pass, so a full name
  // containing "%4" is shown as it stands instead of being replaced.
  return QStringLiteral("Client %1 was created.\nFull name: %2\nDate of birth: %3\nBiological sex: %4\nFolder: %5")
      .arg(suite_text(code), shown(record.value_or("client.fullname", "")),
           shown(record.value_or("client.dateofbirth", "")),
           sex == "M"    ? suite_text(kMale)
           : sex.empty() ? none
                         : suite_text(kFemale),
           to_qstring(data_folder / code));
}

namespace detail {

std::optional<clients::ClientFields> getfulldob(QWidget* root, const QString& code,
                                                const std::optional<std::string>& fullname,
                                                const std::optional<std::string>& dateofbirth,
                                                const std::optional<std::string>& biologicalsex) {
  clients::ClientFields fields;

  const auto name_dialog = make_name_prompt(root, code, suite_text(fullname.value_or("")));
  const auto name = name_dialog->ask();
  if (!name) return std::nullopt;
  fields.fullname = suite_bytes(*name).bytes;  // the prompt takes only what the record can hold

  const auto date_dialog = make_date_prompt(root, code, suite_text(dateofbirth.value_or("")));
  const auto date = date_dialog->ask();
  if (!date) return std::nullopt;
  fields.dateofbirth = suite_bytes(*date).bytes;

  // A new client has no setting yet, nor has a record whose field is empty: the question
  // says so rather than claim one.
  const bool set = biologicalsex.has_value() && !biologicalsex->empty();
  // Any set value other than "M" counts as female: "F" gives true and makes button 1 the default,
  // while an empty or absent value gives false and leaves button 0.
  const bool female = set && *biologicalsex != "M";
  const QString question =
      set ? suite_text(kCurrentSetting) + suite_text(female ? kFemale : kMale) : suite_text(kNoSetting);
  MessageDialog sex(root, suite_text(kSexTitle) + code, question,
                    {suite_text(kMale), suite_text(kFemale), QStringLiteral("Cancel")}, ButtonSide::bottom,
                    female ? 1 : 0);
  // The cases are positions in the button list above, so reordering the labels alone would store
  // the wrong sex. Cancel is button 2 and falls to the default, which drops the name and date
  // already entered.
  switch (sex.run()) {
    case 0:
      fields.biologicalsex = "M";
      break;
    case 1:
      fields.biologicalsex = "F";
      break;
    default:
      return std::nullopt;
  }
  return fields;
}

}  // namespace detail

std::optional<config::ConfigDict> CreateNewClient(QWidget* root, const config::Edict& env, const QString& title,
                                                  const std::optional<config::ConfigDict>& previous) {
  clients::SetEdict(env);
  const config::Edict& local = clients::localedict();

  std::vector<std::string> lines;
  {
    // The busy adapter lives only in this block, so it is gone before the code prompt opens.
    BusyAdapter busy(root);
    lines = clients::makeClist(busy.busy(), local, false);
  }
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) shown.append(suite_text(line));
  // The prompt gets a copy and the steps below use it twice more, so typing, check and creation
  // all judge against one list.
  auto existing = clients::existing_codes(lines, local.DATAPATH);

  CodePromptDialog prompt(root, title, fixed_font(suite_text(local.FIXFONT.family), local.FIXFONT.size), shown,
                          existing);
  const auto typed = prompt.ask();
  if (!typed) return std::nullopt;
  const QByteArray typed_bytes = typed->toUtf8();
  const std::string typed_code(typed_bytes.constData(), static_cast<std::size_t>(typed_bytes.size()));
  // This code only labels the prompts that follow; create_client gets the typed text and the same
  // existing codes.
  const std::string code = clients::check_new_code(typed_code, existing).code;

  std::optional<std::string> dob, sex;
  if (previous) {
    dob = value_of(*previous, "client.dateofbirth");
    sex = value_of(*previous, "client.biologicalsex");
  }
  // A previous client lends its date and sex but not its name, so the name prompt starts empty.
  const auto fields = detail::getfulldob(root, suite_text(code), std::nullopt, dob, sex);
  if (!fields) return std::nullopt;

  auto created = clients::create_client(local, typed_code, *fields, existing);
  if (!created) {
    show_message(root, MessageKind::error, suite_text(kWriteFailedTitle), QString::fromStdString(created.error));
    return std::nullopt;
  }
  // The chain of prompts ends with what it made, so nobody wonders whether it took.
  show_message(root, MessageKind::information, QString::fromLatin1(kClientCreatedTitle),
               created_client_text(*created.record, local.DATAPATH));
  return std::move(created.record);
}

void EditClient(QWidget* root, const config::Edict& env) {
  auto client = SelectClient(root, false, &env);
  if (!client) return;
  const std::string code = client->value_or("client.clientid", "");
  const auto fields =
      detail::getfulldob(root, suite_text(code), client->value_or("client.fullname", ""),
                         value_of(*client, "client.dateofbirth"), value_of(*client, "client.biologicalsex"));
  if (!fields) return;
  BusyAdapter busy(root);
  // The record is given away here, so client must not be read afterwards.
  const auto edited = clients::edit_client(busy.busy(), clients::localedict(), std::move(*client), *fields);
  // Closed by hand because the adapter would otherwise last until the function returns, and still
  // be up while a message box waits for an answer.
  busy.close();
  if (!edited) {
    show_message(root, MessageKind::error, suite_text(kWriteFailedTitle), QString::fromStdString(edited.error));
  } else if (!edited.warning.empty()) {
    show_message(root, MessageKind::warning, suite_text(kWriteFailedTitle), QString::fromStdString(edited.warning));
  }
}

}  // namespace pravex::gui
