/*
 * Turns format names into enum values and recording paths into output file names, working on text
 * alone without touching the disk. export_file_name joins the two: an empty result from
 * listing_format sends it to edf_file_name.
 */
#include "export/export_names.hpp"

namespace pravex::exports {

namespace fs = std::filesystem;

// The match is exact and case-sensitive, so "CSV" or ".csv" gives nothing.
std::optional<ExportFormat> export_format(std::string_view name) {
  if (name == "txt") return ExportFormat::txt;
  if (name == "csv") return ExportFormat::csv;
  if (name == "json") return ExportFormat::json;
  if (name == "edf") return ExportFormat::edf;
  return std::nullopt;
}

std::optional<ListingFormat> listing_format(ExportFormat format) {
  switch (format) {
    case ExportFormat::txt:
      return ListingFormat::txt;
    case ExportFormat::csv:
      return ListingFormat::csv;
    case ExportFormat::json:
      return ListingFormat::json;
    case ExportFormat::edf:
      break;
  }
  return std::nullopt;
}

std::string_view extension_of(ListingFormat format) {
  switch (format) {
    case ListingFormat::csv:
      return "csv";
    case ListingFormat::json:
      return "json";
    case ListingFormat::txt:
      // txt leaves through the final return, which also serves a value outside the enumerators.
      break;
  }
  return "txt";
}

std::string listing_file_name(const fs::path& recording, ListingFormat format) {
  // stem() drops the folders and only the last extension: "/a/X.1.RAW" as csv gives
  // "X.1_acts.csv".
  return recording.stem().string() + "_acts." + std::string(extension_of(format));
}

std::string rows_file_name(std::string_view stem, std::string_view kind, ListingFormat format) {
  return std::string(stem) + "_" + std::string(kind) + "." + std::string(extension_of(format));
}

std::string edf_file_name(const fs::path& recording) { return recording.stem().string() + ".edf"; }

std::string export_file_name(const fs::path& recording, ExportFormat format) {
  const auto listing = listing_format(format);
  return listing ? listing_file_name(recording, *listing) : edf_file_name(recording);
}

}  // namespace pravex::exports
