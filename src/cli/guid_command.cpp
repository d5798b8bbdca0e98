// pravex-cli guid new | compress TEXT | expand TEXT: client GUIDs and their compressed form.
#include <iostream>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "clients/guid.hpp"

namespace pravex::cli {

// Registers the guid subcommand and its three actions, each with a callback that prints one result
// line, or one line on standard error with status 1. Success leaves exit_code untouched and so
// relies on the 0 that CommandContext starts with.
void add_guid_command(CLI::App& app, CommandContext& ctx) {
  auto* sub = app.add_subcommand("guid", "Make a client GUID, or convert between the braced and compressed forms");
  sub->require_subcommand(1);

  auto* make = sub->add_subcommand("new", "Print a new GUID in braced upper-case form");
  make->callback([&ctx] {
    const std::string guid = clients::getGUID();
    if (guid.empty()) {
      std::cerr << "guid: the system made no GUID\n";
      ctx.exit_code = 1;
      return;
    }
    std::cout << guid << '\n';
  });

  // Both conversions bind their TEXT to this one string; that works because exactly one subcommand
  // is accepted per run.
  auto text = std::make_shared<std::string>();
  auto* compress = sub->add_subcommand("compress", "Print the 26-symbol compressed form of a GUID text");
  compress->add_option("TEXT", *text, "GUID text (braces and hyphens optional)")->required();
  compress->callback([&ctx, text] {
    const auto compressed = clients::xconvert(*text);
    if (!compressed) {
      std::cerr << "guid: not a GUID (32 hexadecimal digits): " << *text << '\n';
      ctx.exit_code = 1;
      return;
    }
    std::cout << *compressed << '\n';
  });

  auto* expand = sub->add_subcommand("expand", "Print the braced GUID of a compressed form");
  expand->add_option("TEXT", *text, "26 symbols of 0-9 and A-X without I and O")->required();
  expand->callback([&ctx, text] {
    // The alphabet has 10 digits and 22 letters, 32 symbols of 5 bits each. A GUID's 128 bits need
    // 26 of them (130 bits), as 25 would hold only 125.
    const auto guid = clients::convertx(*text);
    if (!guid) {
      std::cerr << "guid: not a compressed GUID: " << *text << '\n';
      ctx.exit_code = 1;
      return;
    }
    std::cout << *guid << '\n';
  });
}

}  // namespace pravex::cli
