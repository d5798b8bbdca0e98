// pravex-cli export --install-dir DIR [--client CODE] [--format txt|csv|json|edf] [--rewards] --out DIR
// The action listing of every recording of every client (or of one) of an installation,
// one file per recording under <out>/<client>/<class>/ (edf: the whole recording as EDF+,
// its actions as annotations), exported on every core.  A counter on standard error
// while it runs (when that is a terminal), then a summary line and one line per
// recording left out.  Exit status 1 when anything was left out.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "actions/batch_export.hpp"
#include "cli/commands.hpp"
#include "config/installation.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"

namespace pravex::cli {

namespace {

struct ExportArgs {
  std::string install_dir;
  std::string client;
  std::string format = "txt";
  bool rewards = false;
  std::string out;
};

// One line on a terminal, redrawn in place: "[ 12/35] JDOE/SMR/24010801.RAW".
class Counter {
 public:
  Counter() : tty_(::isatty(STDERR_FILENO) != 0) {}
  void show(std::size_t done, std::size_t total, const std::filesystem::path& file) {
    if (!tty_) return;
    std::string line = "\r[" + std::to_string(done) + "/" + std::to_string(total) + "] ";
    if (!file.empty())
      line += file.parent_path().parent_path().filename().string() + "/" + file.parent_path().filename().string() +
              "/" + file.filename().string();
    if (line.size() > 79) line.resize(79);
    if (line.size() < width_) line.append(width_ - line.size(), ' ');
    width_ = line.size();
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  void finish() {
    if (tty_ && width_ > 0) std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), stderr);
  }

 private:
  bool tty_;
  std::size_t width_ = 0;
};

}  // namespace

void add_export_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("export", "Write the action listing of every recording of an installation");
  auto args = std::make_shared<ExportArgs>();
  sub->add_option("--install-dir", args->install_dir, "The suite's installation folder")->required();
  sub->add_option("--client", args->client, "Only this client (its code)");
  sub->add_option("--format", args->format,
                  "txt (the listing), csv, json or edf (EDF+ with the actions as annotations)")
      ->check(CLI::IsMember({"txt", "csv", "json", "edf"}));
  sub->add_flag("--rewards", args->rewards, "List rewards");
  sub->add_option("--out", args->out, "Folder to write into (made when missing)")->required();
  sub->callback([&ctx, args] {
    const std::filesystem::path install = args->install_dir;
    if (config::check_installation(install) != config::InstallationState::usable) {
      std::cerr << "export: " << install.string() << " is no installation of the suite (see --install-dir)\n";
      ctx.exit_code = 1;
      return;
    }
    const auto env = config::ReadSomeEnvSettings(install, config::default_saywhy());
    actions::ExportRequest request;
    request.recordings = env.edict.RAWPATH;
    if (!args->client.empty()) request.client = args->client;
    request.format = *actions::export_format(args->format);
    request.rewards = args->rewards ? 1 : 0;
    request.out = args->out;

    Counter counter;
    const auto summary = actions::export_recordings(
        request, [&counter](std::size_t done, std::size_t total, const std::filesystem::path& file) {
          counter.show(done, total, file);
        });
    counter.finish();
    if (!summary.error.empty()) {
      std::cerr << "export: " << summary.error << '\n';
      ctx.exit_code = 1;
      return;
    }
    std::cout << "export: " << summary.written << " written, " << summary.left_out.size() << " left out, "
              << summary.clients << (summary.clients == 1 ? " client" : " clients") << ", into " << request.out.string()
              << '\n';
    for (const auto& note : summary.notes) std::cerr << "  " << note << '\n';
    for (const auto& l : summary.left_out)
      std::cerr << "  left out: " << l.recording.string() << ": " << l.cause << '\n';
    ctx.exit_code = summary.left_out.empty() ? 0 : 1;
  });
}

}  // namespace pravex::cli
