#include "gui/shell/select_range_command.hpp"

#include "common/paths.hpp"
#include "config/startup.hpp"
#include "gui/clients/select_client.hpp"
#include "gui/common/start_failure.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/seselect/select_file.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/startup.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_file.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

namespace {

void print(std::ostream& out, const SelectFileResult& result) {
  out << result.path->string() << '\t' << result.start << '\t' << result.end << '\t' << result.modified << '\n';
}

}  // namespace

int run_select_range(RootWindow& root, const fs::path& install_dir, const std::optional<fs::path>& file,
                     std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (file) {
    // Opened and summarised once; the window reads the traces from the same bytes.
    const auto bytes = rawfile::open_recording(*file);
    const auto cannot = [&err](const std::string& cause) {
      return report_start_failure(err, QStringLiteral("Select range"),
                                  QStringLiteral("No part of the recording can be chosen."), cause);
    };
    if (!bytes) return cannot(bytes.outcome.message());
    const auto info = rawfile::rawinfofd(bytes->bytes());
    if (!info) return cannot(common::in_file(info.outcome, *file).message());
    const auto found = common::resolve_nocase(*file).value_or(*file);
    // The installation's settings only lend the window its font; without one it keeps its own.
    std::optional<config::Edict> edict;
    if (fs::is_directory(install_dir, ec)) edict = config::ReadSomeEnvSettings(install_dir).edict;
    const SelectFileResult result =
        select_range_of(&root, found, bytes->bytes(), *info, kRangeWithTraces, edict ? &*edict : nullptr, /*freeze=*/0);
    if (!result.path) return 1;
    print(out, result);
    return 0;
  }

  ShellState state;
  if (!prepare_environment(root, install_dir, state)) return 1;
  show_root(root);
  const auto client = SelectClient(&root, /*protocol=*/true, &state.edict);
  if (!client) return 1;
  const std::string clientid = client->value_or("client.clientid", "");
  const std::string pcode = client->value_or("pcode", "");
  if (!common::is_plain_name(clientid)) {
    err << "pravex: client code \"" << clientid << "\" does not name a folder\n";
    return 1;
  }
  const SelectFileResult result =
      SelectFile(&root, QStringLiteral("raw"), state.edict, state.edict.RAWPATH / clientid,
                 pcode.empty() ? std::nullopt : std::optional<std::string>(pcode), suite_text(kSelectFileTitle),
                 /*freeze=*/0, /*entire=*/0);
  if (!result.path) return 1;
  // The list names the protocol folder in lower case and the client folder as the record
  // spells it; what is printed must be a path that exists.
  SelectFileResult on_disk = result;
  if (auto found = common::resolve_nocase(*result.path)) on_disk.path = *found;
  print(out, on_disk);
  return 0;
}

}  // namespace pravex::gui
