#pragma once
// The review window's keys, in one table: the window's help (F1 or ?) shows it, and
// docs/keyboard.md lists the same.  A layer that adds keys adds its rows here.
//
//   for (const ReviewKey& k : review_keys()) ...;   // {"traces", "N", "notch on / off"}
//   show_review_keys(window);                        // the help dialog, modal

#include <QString>
#include <QWidget>
#include <span>

namespace pravex::gui {

struct ReviewKey {
  const char* where;
  const char* keys;
  const char* does;
};

std::span<const ReviewKey> review_keys();

// The table as rich text, for the help dialog.
QString review_keys_html();

inline constexpr const char* kReviewKeysTitle = "Review keys";

void show_review_keys(QWidget* parent);

}  // namespace pravex::gui
