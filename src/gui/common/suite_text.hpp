#pragma once
// The one crossing between the suite's 8-bit text (file contents, settings, messages of
// core) and QString, and the one way a core outcome becomes a text a user reads.  The code
// page rule itself (the same both ways, refusal of what it
// cannot hold) lives in core's common/code_page.hpp, where the Windows build tests it.
//
//   label->setText(suite_text(record.value_or("client.name", "")));
//   const SuiteBytes name = suite_bytes(entry->text());
//   if (!name) return refused_character_message(QStringLiteral("Full name"), *name.refused);
//   box->setText(outcome_text(loaded.outcome));   // "<file>: <sentence>", each in its own encoding

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "common/outcome.hpp"

namespace pravex::gui {

QString suite_text(std::string_view bytes);

struct SuiteBytes {
  std::string bytes;               // the whole text (only when nothing was refused)
  std::optional<QString> refused;  // the first character the code page cannot hold
  explicit operator bool() const { return !refused; }
};
SuiteBytes suite_bytes(const QString& text);

// A path a suite file holds (a folder setting): its bytes are a path as the system spells
// it (the local 8-bit encoding: UTF-8 on Linux, the ANSI code page on Windows), as start-up
// opens them, not suite text; "walkë" shows as "walkë" on every system.  The bytes back,
// or the first character such a path cannot hold.
QString path_setting_text(std::string_view bytes);
SuiteBytes path_setting_bytes(const QString& text);

// "<file>: <sentence>" (the sentence alone without a file).  The file is a path as the
// system spells it (the local 8-bit encoding: UTF-8 on Linux, the ANSI code page on
// Windows); the sentence is suite 8-bit text like every text core makes.
QString outcome_text(const common::Outcome& outcome);

// The sentence that tells the user which character of which field cannot be stored, e.g.
// `"Ł" (U+0141) in "Your name" cannot be stored: the settings files hold only ISO 8859-1`.
QString refused_character_message(const QString& field, const QString& character);

}  // namespace pravex::gui
