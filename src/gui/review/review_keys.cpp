/*
 * Holds the rows of the keyboard help and turns them into what the user sees. The rows are
 * constant text built at compile time; they are rendered as one HTML table, and a modal dialog
 * shows that table in a text browser. No key is handled here, so changing a row changes the help
 * text and not what a key does.
 */
#include "gui/review/review_keys.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <array>

namespace pravex::gui {

namespace {

// The array's size is deduced, so a row can be added without touching a count. Rows appear in the
// help in this order, which keeps those of one place mostly together.
constexpr std::array kKeys = {
    ReviewKey{"traces", "PgDn / PgUp", "a page later / earlier"},
    ReviewKey{"traces", "Right / Left", "a tenth of a page"},
    ReviewKey{"traces", "Home / End", "the start / the end"},
    ReviewKey{"traces", "[ / ], Ctrl++ / Ctrl+-, Ctrl+wheel", "narrower / wider page"},
    ReviewKey{"traces", "+ / -", "every channel's traces larger / smaller"},
    ReviewKey{"traces", "Up / Down, then * / /", "choose a channel, then its traces larger / smaller"},
    ReviewKey{"traces", "A", "fit every channel to the page"},
    ReviewKey{"traces", "Return", "select the listing line at the cursor"},
    ReviewKey{"traces", "Ctrl+Right / Ctrl+Left", "next / previous listing line"},
    ReviewKey{"traces", "N", "notch on / off (50 Hz, or the last one used)"},
    ReviewKey{"traces", "Shift+N", "notch at 50 or at 60 Hz"},
    ReviewKey{"traces", "H / Shift+H", "next / previous high-pass: off, 0.1, 0.5, 1, 2 Hz"},
    ReviewKey{"traces", "L / Shift+L", "a lower / higher low-pass: off, 70, 40, 30, 15 Hz"},
    ReviewKey{"traces", "0", "every display filter off"},
    ReviewKey{"window", "Alt+L", "the Filters menu: presets, all channels or the chosen one, as trained"},
    ReviewKey{"traces", "M / Shift+M, Ctrl+drag", "mark an artifact span (every channel / the chosen one)"},
    ReviewKey{"traces", "Delete, E, Y / N", "drop the span at the cursor, edit its note, accept / reject a suggestion"},
    ReviewKey{"listing", "Up / Down, PgUp / PgDn", "move the caret; the traces follow"},
    ReviewKey{"listing", "Return", "to the traces at that line"},
    ReviewKey{"overview", "Left / Right, PgUp / PgDn, Home / End", "move the page"},
    ReviewKey{"window", "Alt+W", "the page width"},
    ReviewKey{"window", "F1, ?", "these keys"},
    ReviewKey{"window", "Escape", "close the window"},
};

}  // namespace

// The span views an array with static storage, so callers may keep it.
std::span<const ReviewKey> review_keys() { return kKeys; }

QString review_keys_html() {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
  // The three texts go in with one arg call, so a percent sign inside one is not taken for a
  // placeholder. The first column is inserted unescaped and must stay free of markup characters;
  // the other two are escaped.
  for (const ReviewKey& k : kKeys)
    html += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td><td>%3</td></tr>")
                .arg(QString::fromUtf8(k.where), QString::fromUtf8(k.keys).toHtmlEscaped(),
                     QString::fromUtf8(k.does).toHtmlEscaped());
  return html + QStringLiteral("</table>");
}

// Blocks until the dialog is closed, since exec runs its own event loop; the dialog itself lives
// on the stack.
void show_review_keys(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromLatin1(kReviewKeysTitle));
  // Made without a parent: adding it to the layout below hands it to the dialog, which deletes it.
  auto* text = new QTextBrowser;
  text->setObjectName(QStringLiteral("keys"));
  text->setAccessibleName(QString::fromLatin1(kReviewKeysTitle));
  text->setHtml(review_keys_html());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Close has the reject role, so its click arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addWidget(buttons);
  // Sized from the font, so larger text gets a larger dialog: at 7 pixels a character and 15 a
  // line it is 630 by 450.
  dialog.resize(dialog.fontMetrics().averageCharWidth() * 90, dialog.fontMetrics().height() * 30);
  dialog.exec();
}

}  // namespace pravex::gui
