#pragma once
// What the files an export makes are called, and the formats they come in.  A recording
// "<name>.RAW" gives its listing as "<name>_acts.txt" (or its rows as "<name>_acts.csv",
// "<name>_acts.json"), or the whole recording as "<name>.edf".
//
//   const auto format = export_format("csv");              // what `export --format` names
//   if (const auto listing = listing_format(*format))     // a listing file, not EDF+
//     listing_file_name("/a/X.RAW", *listing) == "X_acts.csv";
//   export_file_name("/a/X.RAW", ExportFormat::edf) == "X.edf";

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pravex::exports {

// The listing text, or its rows as CSV (RFC 4180) or as a JSON array of objects.
enum class ListingFormat { txt, csv, json };

// What a batch export writes per recording: its listing in one of the listing's formats,
// or the recording as EDF+.
enum class ExportFormat { txt, csv, json, edf };

// "txt", "csv", "json" or "edf"; nothing for another name.
std::optional<ExportFormat> export_format(std::string_view name);
// The listing format an export writes; nothing for EDF+.
std::optional<ListingFormat> listing_format(ExportFormat format);

// "txt", "csv" or "json".
std::string_view extension_of(ListingFormat format);

// "<name>_acts.txt" (or .csv, .json) for a recording "<name>.RAW".
std::string listing_file_name(const std::filesystem::path& recording, ListingFormat format = ListingFormat::txt);
// "<stem>_<kind>.csv" (or .json): rows of another kind (artifacts) written beside the
// listing rows of a recording "<stem>.RAW".
std::string rows_file_name(std::string_view stem, std::string_view kind, ListingFormat format);
// "<name>.edf" for a recording "<name>.RAW".
std::string edf_file_name(const std::filesystem::path& recording);
// The file an export in `format` makes for the recording: one of the two above.
std::string export_file_name(const std::filesystem::path& recording, ExportFormat format);

}  // namespace pravex::exports
