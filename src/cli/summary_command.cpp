// pravex-cli summary [--format txt|csv|json] FILE...
// pravex-cli summary [--install-dir DIR] --client CODE [--format txt|csv|json]
// The figures of recorded sessions: length, feedback periods and time, rewards (per
// minute of the recording and per minute of feedback), marks and each stream's
// thresholds.  With --client, every recording of that client in the order of its start.
// A recording that cannot be read is named on standard error with its cause, the others
// are still given, and the exit status is 1.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_text.hpp"
#include "common/text.hpp"
#include "config/edict.hpp"
#include "config/installation.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"
#include "session/client_sessions.hpp"
#include "session/figures_text.hpp"

namespace pravex::cli {

namespace {

struct SummaryOptions {
  std::vector<std::string> files;
  std::string install_dir = config::default_install_dir().string();
  std::string client;
  std::string format = "txt";
};

std::string formatted(const std::vector<session::SessionFigures>& sessions, const std::string& format) {
  if (format == "json") return session::figures_json(sessions);
  if (format == "csv") return session::figures_csv(sessions);
  return session::figures_table(sessions);
}

session::ClientSessions of_client(const SummaryOptions& o, bool& usable) {
  const std::filesystem::path install = o.install_dir;
  usable = config::check_installation(install) == config::InstallationState::usable;
  if (!usable) {
    std::cerr << "summary: " << install.string() << " is no installation of the suite (see --install-dir)\n";
    return {};
  }
  const auto env = config::ReadSomeEnvSettings(install, config::default_saywhy());
  if (!env.folders) {
    std::cerr << "summary: " << common::latin1_to_utf8(env.folders.message()) << '\n';
    usable = false;
    return {};
  }
  auto all = session::client_sessions(env.edict.RAWPATH, o.client);
  if (!all.found) {
    std::cerr << "summary: " << all.found.message() << '\n';
    usable = false;
  } else if (all.sessions.empty() && all.left_out.empty()) {
    std::cerr << "summary: client " << o.client << " has no recordings\n";
    usable = false;
  }
  return all;
}

int run_summary(const SummaryOptions& o) {
  if (o.client.empty() == o.files.empty()) {
    std::cerr << "summary: give either recordings or --client CODE\n";
    return 2;
  }
  session::ClientSessions all;
  bool refused = false;  // a special file, already named on standard error
  if (!o.client.empty()) {
    bool usable = false;
    all = of_client(o, usable);
    if (!usable) return 1;
  } else {
    for (const std::string& file : o.files) {
      if (refuse_special_file("summary", file)) {
        refused = true;
        continue;
      }
      auto one = session::read_session(std::filesystem::path(file));
      if (one)
        all.sessions.push_back(std::move(one->figures));
      else
        all.left_out.push_back(std::move(one.outcome));
    }
  }
  for (const common::Outcome& why : all.left_out)
    std::cerr << "summary: " << escape_controls(why.message(), false) << '\n';
  if (!all.sessions.empty()) print_text(formatted(all.sessions, o.format));
  return all.left_out.empty() && !refused ? 0 : 1;
}

}  // namespace

void add_summary_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("summary", "Figures of recorded sessions: feedback, rewards, marks, thresholds");
  auto o = std::make_shared<SummaryOptions>();
  sub->add_option("--format", o->format, "txt (an aligned table), csv (RFC 4180) or json (an array of objects)")
      ->check(CLI::IsMember({"txt", "csv", "json"}));
  sub->add_option("--install-dir", o->install_dir, "Installation folder of the suite (for --client)")
      ->capture_default_str();
  sub->add_option("--client", o->client, "Every recording of this client (its code), by start time");
  sub->add_option("FILE", o->files, "Raw recordings (.RAW)");
  sub->callback([&ctx, o] { ctx.exit_code = run_summary(*o); });
}

}  // namespace pravex::cli
