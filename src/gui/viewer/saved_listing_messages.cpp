/*
 * Builds the two messages shown after a listing file is written or fails; both values go into one
 * arg() call, so a "%1" inside a path is not taken for a placeholder.
 */
#include "gui/viewer/saved_listing_messages.hpp"

#include "gui/common/qt_paths.hpp"

namespace pravex::gui {

QString written_text(const exports::SavedListing& saved, exports::ListingFormat format) {
  const QString what = format == exports::ListingFormat::txt ? QStringLiteral("listing") : QStringLiteral("rows");
  return QStringLiteral("The %1 was written to\n%2").arg(what, to_qstring(saved.path));
}

QString not_written_text(const exports::SavedListing& saved) {
  return QStringLiteral("Cannot write the listing file\n%1\n%2")
      .arg(to_qstring(saved.path), QString::fromLocal8Bit(saved.outcome.sentence));
}

}  // namespace pravex::gui
