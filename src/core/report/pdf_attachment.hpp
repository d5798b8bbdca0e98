#pragma once
// A file attached to a finished PDF/A-1b document, which then declares itself PDF/A-3b
// (the level that allows attachments).  The document is left byte for byte as it is and
// an incremental update is appended: the file as an embedded-file stream, its /Filespec
// dictionary (relationship "Data"), a name tree naming it, an XMP packet that says
// part 3, and a new revision of the catalog pointing at them, with a cross-reference
// section and trailer chained to the old one.  A reader that ignores updates still sees
// the original document.
//
//   auto out = with_attachment(pdf_bytes, {"figures.csv", "text/csv", "Figures", csv}, "D:20270104100616Z");
//   if (!out) std::cerr << out.outcome.sentence << '\n';   // "the trailer at byte 120 has no /Root"
//
// Only what the update needs is read, each offset and length checked against the end: the
// last cross-reference table and its trailer (classic tables, no streams, no encryption),
// the catalog and its XMP packet (an unfiltered stream with a direct /Length).

#include <string>
#include <string_view>

#include "common/outcome.hpp"
#include "report/report_document.hpp"

namespace pravex::report {

// `modified` is a PDF date, "D:YYYYMMDDHHmmSSZ", the attachment's modification time.
common::Checked<std::string> with_attachment(std::string_view pdf, const Attachment& file, std::string_view modified);

}  // namespace pravex::report
