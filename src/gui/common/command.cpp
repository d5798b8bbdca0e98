/*
 * Fires a stored callback with its bound arguments merged into those of the call.
 */
#include "gui/common/command.hpp"

namespace pravex::gui {

void Command::operator()(const QVariantList& more, const QVariantMap& keywords) const {
  if (!function_) return;
  QVariantList args = args_;
  args.append(more);
  QVariantMap merged = keywords;
  // Inserting these last makes a bound value replace the caller's.
  for (auto it = keywords_.cbegin(); it != keywords_.cend(); ++it) merged.insert(it.key(), it.value());
  function_(args, merged);
}

}  // namespace pravex::gui
