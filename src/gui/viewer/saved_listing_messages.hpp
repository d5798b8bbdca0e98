#pragma once
// What the tool says after writing a listing file: the file it wrote, or the file it could
// not write and why.  The listing flow and the viewer's save buttons say it alike.

#include <QString>

#include "export/listing_job.hpp"

namespace pravex::gui {

inline constexpr const char* kWrittenTitle = "File written";
inline constexpr const char* kNotWrittenTitle = "File not written";

// "The listing was written to\n<path>" (or "The rows were ..." for CSV and JSON).
QString written_text(const exports::SavedListing& saved, exports::ListingFormat format);
// "Cannot write the listing file\n<path>\n<reason>".
QString not_written_text(const exports::SavedListing& saved);

}  // namespace pravex::gui
