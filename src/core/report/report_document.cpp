/*
 * Walks the text fields of a report document, either to replace given texts in them or to test
 * whether one occurs. Both operations share one visitor, so the fields that get masked are the
 * same ones that get searched. Matching uses lower-cased copies, while replacements are cut from
 * the original text.
 */
#include "report/report_document.hpp"

#include <functional>

#include "common/text.hpp"

namespace pravex::report {

namespace {

// Calls `each` on every text of the document.
void for_each_text(Document& d, const std::function<void(std::string&)>& each) {
  // The date and the attachment's MIME type are not visited, so neither masking nor searching sees
  // them.
  each(d.title);
  each(d.subject);
  each(d.attachment.name);
  each(d.attachment.description);
  each(d.attachment.bytes);
  for (Block& block : d.blocks) {
    std::visit(
        [&](auto& b) {
          using T = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<T, Heading> || std::is_same_v<T, Paragraph>) {
            each(b.text);
          } else if constexpr (std::is_same_v<T, Facts>) {
            for (auto& [label, value] : b.rows) each(label), each(value);
          } else if constexpr (std::is_same_v<T, Table>) {
            for (std::string& h : b.header) each(h);
            for (auto& row : b.rows)
              for (std::string& cell : row) each(cell);
          } else {
            // Chart is the one kind left here. A new block kind would also land in this branch and
            // needs a caption or a branch of its own.
            each(b.caption);
          }
        },
        block);
  }
}

// Where `needle` (lower case) starts in `text` at or after `from`, any case.
std::size_t find_nocase(const std::string& text, const std::string& needle, std::size_t from) {
  return common::lower_ascii(text).find(needle, from);
}

}  // namespace

void hide_texts(Document& document, const std::vector<std::string>& hidden) {
  for (const std::string& h : hidden) {
    const std::string needle = common::lower_ascii(common::trim(h));
    if (needle.size() < 2) continue;
    for_each_text(document, [&needle](std::string& text) {
      const std::string lower = common::lower_ascii(text);
      if (lower.find(needle) == std::string::npos) return;
      std::string out;
      std::size_t from = 0;
      // Offsets found in the lowered copy are applied to the original, so lower_ascii must keep
      // each byte's position. The search resumes behind the match: with "ab123" hidden,
      // "AB123/ab123.RAW" becomes "X/X.RAW".
      for (std::size_t at = lower.find(needle); at != std::string::npos; at = lower.find(needle, from)) {
        out.append(text, from, at - from);
        out += 'X';
        from = at + needle.size();
      }
      out.append(text, from, std::string::npos);
      text = std::move(out);
    });
  }
}

// The visitor takes texts it may change, hence the copy. Unlike hide_texts this neither trims nor
// skips short texts, and an empty text counts as found.
bool mentions(const Document& document, const std::string& text) {
  const std::string needle = common::lower_ascii(text);
  bool found = false;
  Document copy = document;
  for_each_text(copy, [&](std::string& t) { found = found || find_nocase(t, needle, 0) != std::string::npos; });
  return found;
}

}  // namespace pravex::report
