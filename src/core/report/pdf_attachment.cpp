/*
 * Appends an update to a PDF held in memory and returns the old bytes followed by the new ones.
 * with_attachment first has read_tail work from the end of the document to the last
 * cross-reference table and trailer, then uses object_at to find the catalog and, through it, the
 * XMP metadata. These checks come before the first byte of the update is written, so a refused
 * document yields only an outcome. The update is then built as one string, with the position of
 * each object noted as it is added, because the new table written after them needs those
 * positions. Dictionaries are handled as views into the caller's bytes, not parsed into a tree, so
 * those bytes must stay alive throughout the call.
 */
#include "report/pdf_attachment.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "common/text.hpp"

namespace pravex::report {

namespace {

using common::ReadStatus;

// For bytes that break the format; documents whose shape is merely not handled here are reported
// as unsupported instead.
common::Outcome bad(std::size_t at, std::string why) {
  return common::failed_at_byte(ReadStatus::malformed, at, std::move(why));
}

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool is_delimiter(char c) {
  return is_space(c) || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')' || c == '%';
}

// A cursor over the bytes that never reads past the end.
struct Cursor {
  std::string_view bytes;
  std::size_t at = 0;

  bool done() const { return at >= bytes.size(); }
  char peek() const { return done() ? '\0' : bytes[at]; }
  void skip_space() {
    while (!done() && is_space(bytes[at])) ++at;
  }
  // On a mismatch the cursor stays put, so callers can try one word after another. A word cut off
  // by the end of the bytes is a shorter slice and simply does not match.
  bool take(std::string_view word) {
    if (bytes.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }
  // A non-negative integer of at most 10 digits.
  std::optional<std::uint64_t> number() {
    std::uint64_t v = 0;
    std::size_t digits = 0;
    while (!done() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 10) v = v * 10 + (bytes[at++] - '0'), ++digits;
    // A digit still waiting after ten were read means the number is too long, and it is refused
    // rather than cut: "12345678901" gives nothing, not 1234567890. Ten digits always fit in 64
    // bits, so the sum above cannot overflow.
    if (digits == 0 || (!done() && bytes[at] >= '0' && bytes[at] <= '9')) return std::nullopt;
    return v;
  }
};

// The dictionary starting at `at` ("<<"): its text from "<<" to ">>" included.  Strings
// and hex strings are skipped whole, so a ">>" inside one does not end it.
std::optional<std::string_view> dictionary_at(std::string_view bytes, std::size_t at) {
  if (bytes.substr(at, 2) != "<<") return std::nullopt;
  int depth = 0;
  for (std::size_t i = at; i < bytes.size();) {
    // Tested before the single '<' below, otherwise a nested dictionary would be taken for a hex
    // string. For "<</A <</B 1>> >>" the depth runs 1, 2, 1, 0, and the text ends at the second
    // ">>".
    if (bytes.substr(i, 2) == "<<") {
      ++depth, i += 2;
    } else if (bytes.substr(i, 2) == ">>") {
      i += 2;
      if (--depth == 0) return bytes.substr(at, i - at);
    } else if (bytes[i] == '<') {
      const std::size_t end = bytes.find('>', i);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + 1;
    } else if (bytes[i] == '(') {
      // The opening parenthesis is counted by the loop's first pass, so "(a(b)c)" runs 1, 2, 1, 0
      // and stops at the last one.
      int nested = 0;
      for (; i < bytes.size(); ++i) {
        // The character after a backslash is stepped over, so an escaped parenthesis does not
        // change the count.
        if (bytes[i] == '\\') {
          ++i;
        } else if (bytes[i] == '(') {
          ++nested;
        } else if (bytes[i] == ')' && --nested == 0) {
          break;
        }
      }
      // The string never closed, so the dictionary cannot be complete either.
      if (i >= bytes.size()) return std::nullopt;
      ++i;
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

// Where key `name` ("/Root") stands in a dictionary's text, at its own level (not inside a
// nested dictionary), followed by a delimiter; npos when it does not.
std::size_t key_at(std::string_view dict, std::string_view name) {
  // The text begins with "<<", so depth 1 is the dictionary's own level. Together with the loop's
  // step, the extra ++i moves past both characters of a "<<" or ">>", so neither is counted twice.
  int depth = 0;
  for (std::size_t i = 0; i < dict.size(); ++i) {
    if (dict.substr(i, 2) == "<<") {
      ++depth, ++i;
    } else if (dict.substr(i, 2) == ">>") {
      --depth, ++i;
    } else if (depth == 1 && dict.substr(i, name.size()) == name &&
               (i + name.size() >= dict.size() || is_delimiter(dict[i + name.size()]))) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The begin and end offsets count from the start of the dictionary's text, not of the document;
// with_attachment uses them to swap the catalog's metadata reference in place.
struct Reference {
  std::uint64_t number = 0;
  std::uint64_t generation = 0;
  std::size_t begin = 0, end = 0;  // the text "N G R" inside the dictionary
};

// The value of `name` as an indirect reference "N G R".
std::optional<Reference> reference_of(std::string_view dict, std::string_view name) {
  const std::size_t key = key_at(dict, name);
  if (key == std::string_view::npos) return std::nullopt;
  Cursor c{dict, key + name.size()};
  c.skip_space();
  Reference r;
  r.begin = c.at;
  const auto n = c.number();
  c.skip_space();
  const auto g = c.number();
  c.skip_space();
  // The three parts are judged together here: a number that failed to parse leaves its optional
  // empty, and the reads after it do no harm.
  if (!n || !g || !c.take("R")) return std::nullopt;
  r.number = *n, r.generation = *g, r.end = c.at;
  return r;
}

std::optional<std::uint64_t> integer_of(std::string_view dict, std::string_view name) {
  const std::size_t key = key_at(dict, name);
  if (key == std::string_view::npos) return std::nullopt;
  Cursor c{dict, key + name.size()};
  c.skip_space();
  const auto n = c.number();
  if (!n) return std::nullopt;
  // "N G R" is a reference, not the number asked for.
  Cursor after = c;
  // The look ahead runs on a copy of the cursor. "/Length 12 0 R" finds a second number and an R
  // and gives nothing, while "/Length 12 /Type" finds no second number and gives 12.
  after.skip_space();
  if (after.number()) {
    after.skip_space();
    if (after.take("R")) return std::nullopt;
  }
  return n;
}

// The text of an array value ("[ ... ]") of `name`.
std::optional<std::string_view> array_of(std::string_view dict, std::string_view name) {
  const std::size_t key = key_at(dict, name);
  if (key == std::string_view::npos) return std::nullopt;
  Cursor c{dict, key + name.size()};
  c.skip_space();
  if (c.peek() != '[') return std::nullopt;
  const std::size_t end = dict.find(']', c.at);
  if (end == std::string_view::npos) return std::nullopt;
  // Both brackets are kept, so the text can be written into a new trailer as it stands.
  return dict.substr(c.at, end + 1 - c.at);
}

// What the update takes over from the document's last revision: where its table is, the first free
// object number (size), and the trailer entries to repeat. An absent /ID leaves id empty.
struct Tail {
  std::size_t xref = 0;
  std::uint64_t size = 0;
  Reference root;
  std::optional<Reference> info;
  std::string id;
  std::map<std::uint64_t, std::size_t> offsets;  // in-use objects of the last section
};

// Follows the order a PDF reader uses: "startxref", the table it points at, then the trailer
// behind the table. Tables reached through /Prev are not followed, so offsets covers the last one
// alone.
common::Checked<Tail> read_tail(std::string_view pdf) {
  const std::size_t window = std::min<std::size_t>(pdf.size(), 2048);
  const std::size_t mark = pdf.rfind("startxref", pdf.size());
  // The last "startxref" must lie within the final 2048 bytes. In a shorter document the window is
  // the whole of it and the limit becomes 0.
  if (mark == std::string_view::npos || mark < pdf.size() - window)
    return {std::nullopt, bad(pdf.size(), "the document ends without \"startxref\"")};
  Cursor c{pdf, mark + 9};
  c.skip_space();
  const auto xref = c.number();
  if (!xref || *xref >= pdf.size())
    return {std::nullopt, bad(mark, "\"startxref\" gives no offset inside the document")};
  Tail t;
  t.xref = static_cast<std::size_t>(*xref);
  // The offset was checked against the size above; a position past the end would make substr
  // throw.
  c.at = t.xref;
  if (!c.take("xref"))
    return {std::nullopt, common::failed_at_byte(ReadStatus::unsupported, t.xref,
                                                 "no cross-reference table at the offset \"startxref\" gives")};
  for (;;) {
    c.skip_space();
    if (c.take("trailer")) break;
    const std::size_t section = c.at;
    const auto first = c.number();
    c.skip_space();
    const auto count = c.number();
    if (!first || !count) return {std::nullopt, bad(section, "a cross-reference subsection has no valid header")};
    while (!c.done() && (c.peek() == ' ' || c.peek() == '\r' || c.peek() == '\n')) ++c.at;
    // Checked before the loop so that each 20-byte slice below is full and entry[10] and entry[17]
    // exist. With 65 bytes left, at most 3 entries are accepted.
    if (*count > (pdf.size() - c.at) / 20)
      return {std::nullopt, bad(section, "a cross-reference subsection runs past the end of the document")};
    for (std::uint64_t i = 0; i < *count; ++i) {
      const std::string_view entry = pdf.substr(c.at, 20);
      Cursor e{entry, 0};
      const auto offset = e.number();
      // An entry has its offset in bytes 0 to 9, a space, the generation in 11 to 15, a space, and
      // the type letter at 17, as in "0000000017 00000 n".
      if (!offset || entry[10] != ' ' || (entry[17] != 'n' && entry[17] != 'f'))
        return {std::nullopt, bad(c.at, "a cross-reference entry is malformed")};
      // Free entries are checked for shape but not stored, since their first field is no byte
      // offset. Looking up a freed object therefore fails as if it were not listed.
      if (entry[17] == 'n') {
        if (*offset >= pdf.size()) return {std::nullopt, bad(c.at, "a cross-reference entry points past the end")};
        t.offsets[*first + i] = static_cast<std::size_t>(*offset);
      }
      c.at += 20;
    }
  }
  c.skip_space();
  const std::size_t trailer_at = c.at;
  const auto trailer = dictionary_at(pdf, c.at);
  if (!trailer) return {std::nullopt, bad(trailer_at, "the trailer is no complete dictionary")};
  // Strings and streams added in plain form would not fit an encrypted document, so it is refused.
  if (key_at(*trailer, "/Encrypt") != std::string_view::npos)
    return {std::nullopt, common::failed_at_byte(ReadStatus::unsupported, trailer_at, "the document is encrypted")};
  const auto size = integer_of(*trailer, "/Size");
  const auto root = reference_of(*trailer, "/Root");
  if (!size || !root) return {std::nullopt, bad(trailer_at, "the trailer has no /Size or no /Root")};
  t.size = *size;
  t.root = *root;
  t.info = reference_of(*trailer, "/Info");
  if (const auto id = array_of(*trailer, "/ID")) t.id = std::string(*id);
  return {std::move(t), {}};
}

// The dictionary of object `number` (and, for a stream, where its data starts).
struct Object {
  std::string_view dict;
  std::size_t data = 0;  // after "stream" and its end of line; 0 for no stream
};

// Trusts the table only as far as the bytes agree: the object header at the offset must carry the
// same number and generation as the reference. The offset itself lies inside the document, as
// read_tail stores no other.
common::Checked<Object> object_at(std::string_view pdf, const Tail& t, const Reference& r, std::string_view what) {
  const auto found = t.offsets.find(r.number);
  if (found == t.offsets.end())
    return {std::nullopt, common::failed(ReadStatus::unsupported,
                                         "the " + std::string(what) + " is not in the last cross-reference table")};
  Cursor c{pdf, found->second};
  const auto n = c.number();
  c.skip_space();
  const auto g = c.number();
  c.skip_space();
  if (!n || !g || *n != r.number || *g != r.generation || !c.take("obj"))
    return {std::nullopt,
            bad(found->second, "the " + std::string(what) + " is not where the cross-reference table says")};
  c.skip_space();
  const auto dict = dictionary_at(pdf, c.at);
  if (!dict) return {std::nullopt, bad(c.at, "the " + std::string(what) + " is no complete dictionary")};
  Object o{*dict, 0};
  c.at += dict->size();
  c.skip_space();
  if (c.take("stream")) {
    // The two-byte line end is tried first, and a lone carriage return is refused, since it would
    // leave unclear where the data starts. The line end is not part of the data.
    if (c.take("\r\n") || c.take("\n"))
      o.data = c.at;
    else
      return {std::nullopt,
              bad(c.at, "the " + std::string(what) + "'s stream keyword is not followed by an end of line")};
  }
  return {o, {}};
}

// A PDF literal string of ASCII text.
std::string literal(std::string_view text) {
  std::string out = "(";
  for (const char ch : text) {
    // Unescaped, these three would end the string early or change its meaning: "a(b" becomes
    // "(a\(b)".
    if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + ")";
}

// A MIME type as a PDF name ("text/csv" -> "/text#2Fcsv").
std::string mime_name(std::string_view mime) {
  std::string out = "/";
  for (const char ch : mime) {
    const auto u = static_cast<unsigned char>(ch);
    // The '#' is escaped too because it starts an escape itself: "a#b" becomes "/a#23b".
    if (u < 0x21 || u > 0x7e || is_delimiter(ch) || ch == '#')
      out += common::format_c("#%02X", u);
    else
      out += ch;
  }
  return out;
}

// The closing newline puts the next object at the start of a line, exactly where its noted offset
// points.
std::string object_text(std::uint64_t number, std::uint64_t generation, const std::string& body) {
  return std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
}

// /Length counts the data alone; the newline before "endstream" is not included.
std::string stream_text(const std::string& dict_entries, std::string_view data) {
  return "<<\n" + dict_entries + "/Length " + std::to_string(data.size()) + "\n>>\nstream\n" + std::string(data) +
         "\nendstream";
}

}  // namespace

// Refuses what it cannot update, then writes four new objects and a new revision of the catalog,
// followed by their table and trailer.
common::Checked<std::string> with_attachment(std::string_view pdf, const Attachment& file, std::string_view modified) {
  auto tail = read_tail(pdf);
  if (!tail) return {std::nullopt, std::move(tail.outcome)};
  const Tail& t = *tail;
  const auto catalog = object_at(pdf, t, t.root, "catalog");
  if (!catalog) return {std::nullopt, catalog.outcome};
  // The update adds both entries to the catalog, and one already there would then be a duplicate
  // key.
  for (const char* taken : {"/Names", "/AF"})
    if (key_at(catalog->dict, taken) != std::string_view::npos)
      return {std::nullopt,
              common::failed(ReadStatus::unsupported, std::string("the catalog has a ") + taken + " entry already")};
  const auto metadata_ref = reference_of(catalog->dict, "/Metadata");
  if (!metadata_ref) return {std::nullopt, common::failed(ReadStatus::unsupported, "the catalog has no XMP metadata")};
  const auto metadata = object_at(pdf, t, *metadata_ref, "XMP metadata");
  if (!metadata) return {std::nullopt, metadata.outcome};
  const auto length = integer_of(metadata->dict, "/Length");
  // The packet is edited as plain text, so it must be stored uncompressed and its length must be
  // known without looking up another object.
  if (!metadata->data || !length || key_at(metadata->dict, "/Filter") != std::string_view::npos)
    return {std::nullopt,
            common::failed(ReadStatus::unsupported, "the XMP metadata is no unfiltered stream with a direct length")};
  // Compared by subtraction because the data's start is at most the size, so neither side can
  // wrap.
  if (*length > pdf.size() - metadata->data)
    return {std::nullopt, bad(metadata->data, "the XMP metadata runs past the end of the document")};
  std::string xmp(pdf.substr(metadata->data, static_cast<std::size_t>(*length)));
  bool declared = false;
  // The part can be written as an attribute with either kind of quote or as an element. In each
  // spelling the first match is changed, and the packet keeps its length.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"pdfaid:part=\"1\"", "pdfaid:part=\"3\""},
                                 {"pdfaid:part='1'", "pdfaid:part='3'"},
                                 {"<pdfaid:part>1</pdfaid:part>", "<pdfaid:part>3</pdfaid:part>"}}) {
    if (const auto at = xmp.find(from); at != std::string::npos) xmp.replace(at, from.size(), to), declared = true;
  }
  if (!declared)
    return {std::nullopt, common::failed(ReadStatus::unsupported, "the XMP metadata does not declare PDF/A part 1")};

  // /Size is one more than the highest object number, so it is the first free one. With /Size 12
  // the new objects are 12 to 15 and the new /Size is 16.
  const std::uint64_t embedded = t.size, file_entry = t.size + 1, names = t.size + 2, meta = t.size + 3;
  std::string update;
  if (pdf.empty() || (pdf.back() != '\n' && pdf.back() != '\r')) update += '\n';
  std::map<std::uint64_t, std::size_t> offsets;
  auto add = [&](std::uint64_t number, std::uint64_t generation, const std::string& body) {
    // Noted before the text is appended, and counted from the start of the finished document,
    // hence the old size is added.
    offsets[number] = pdf.size() + update.size();
    update += object_text(number, generation, body);
  };
  add(embedded, 0,
      stream_text("/Type /EmbeddedFile\n/Subtype " + mime_name(file.mime) + "\n/Params << /Size " +
                      std::to_string(file.bytes.size()) + " /ModDate " + literal(modified) + " >>\n",
                  file.bytes));
  const std::string ref = std::to_string(embedded) + " 0 R";
  add(file_entry, 0,
      "<<\n/Type /Filespec\n/F " + literal(file.name) + "\n/UF " + literal(file.name) + "\n/Desc " +
          literal(file.description) + "\n/AFRelationship /Data\n/EF << /F " + ref + " /UF " + ref + " >>\n>>");
  add(names, 0, "<<\n/Names [" + literal(file.name) + " " + std::to_string(file_entry) + " 0 R]\n>>");
  add(meta, 0, stream_text("/Type /Metadata /Subtype /XML\n", xmp));
  // The catalog's own entries, its metadata now the new packet, and the attachment's.
  std::string root(catalog->dict.substr(0, catalog->dict.size() - 2));
  // Only the closing ">>" was cut off, so the reference's offsets still hold. The ">>" returns
  // after the added entries.
  root.replace(metadata_ref->begin, metadata_ref->end - metadata_ref->begin, std::to_string(meta) + " 0 R");
  root +=
      "/Names << /EmbeddedFiles " + std::to_string(names) + " 0 R >>\n/AF [" + std::to_string(file_entry) + " 0 R]\n>>";
  // The catalog keeps its number and generation, so this copy takes the place of the old one and
  // /Root stays the same.
  add(t.root.number, t.root.generation, root);

  // Taken before "xref" is written, as "startxref" must give the position of that word.
  const std::size_t xref = pdf.size() + update.size();
  update += "xref\n";
  // Each run of consecutive numbers becomes one subsection. With catalog 1 and new objects 12 to
  // 15 the headers are "1 1" and "12 4".
  for (auto i = offsets.begin(); i != offsets.end();) {
    auto run_end = i;
    std::uint64_t next = i->first;
    while (run_end != offsets.end() && run_end->first == next) ++run_end, ++next;
    update += std::to_string(i->first) + " " + std::to_string(next - i->first) + "\n";
    for (; i != run_end; ++i) {
      const std::uint64_t generation = i->first == t.root.number ? t.root.generation : 0;
      // Ten digits, a space, five digits, a space, the letter and a two-byte line end make the 20
      // bytes an entry must have.
      update += common::format_c("%010llu %05llu n\r\n", static_cast<unsigned long long>(i->second),
                                 static_cast<unsigned long long>(generation));
    }
  }
  update += "trailer\n<<\n/Size " + std::to_string(meta + 1) + "\n/Root " + std::to_string(t.root.number) + " " +
            std::to_string(t.root.generation) + " R\n";
  // Readers go by the newest trailer, so /Info and /ID are repeated here or they would be lost.
  if (t.info) update += "/Info " + std::to_string(t.info->number) + " " + std::to_string(t.info->generation) + " R\n";
  if (!t.id.empty()) update += "/ID " + t.id + "\n";
  // /Prev leads to the old table, through which the objects not rewritten are still found.
  update += "/Prev " + std::to_string(t.xref) + "\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::string out(pdf);
  out += update;
  return {std::move(out), {}};
}

}  // namespace pravex::report
