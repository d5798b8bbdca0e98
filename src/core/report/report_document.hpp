#pragma once
// A report as plain values: a title, the metadata a PDF carries, and blocks in reading
// order (headings, paragraphs, label/value facts, tables, charts).  Core builds it from
// the figures; the GUI lays it out on pages, so the PDF and the printer show the same
// pages and every number in it is a text made here from the figures' own functions.
//
//   Document d;
//   d.title = "Session report";
//   d.blocks.push_back(Heading{"Marks"});
//   d.blocks.push_back(Table{{"Time", "Text"}, {{"1:05.00", "eyes closed"}}, {false, false}});
//   hide_texts(d, {"AB123", "Alice Brown"});   // an anonymized report
//
// Texts are UTF-8.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pravex::report {

struct Heading {
  std::string text;
};

struct Paragraph {
  std::string text;
};

// "label: value" lines, two columns.
struct Facts {
  std::vector<std::pair<std::string, std::string>> rows;
};

// A table whose header row repeats on every page it runs over; a row is never split.
struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // each as long as the header
  std::vector<bool> numeric;                   // per column: right-aligned
};

enum class ChartKind {
  session,           // the session chart of the report's recording
  spectrum,          // the feedback time's spectrum of channel `index`, the bands shaded
  progress_rewards,  // the progress chart (rewards, feedback minutes, thresholds)
  progress_brain,    // each stream's band amplitude and each channel's theta/beta per session
};

struct Chart {
  ChartKind kind = ChartKind::session;
  std::size_t index = 0;
  std::string caption;
};

using Block = std::variant<Heading, Paragraph, Facts, Table, Chart>;

struct Attachment {
  std::string name;  // a file name, ASCII
  std::string mime;  // "text/csv"
  std::string description;
  std::string bytes;
};

struct Document {
  std::string title;    // the PDF's title and the first page's heading
  std::string subject;  // the PDF's subject
  std::string date;     // the report's date, "YYYY-MM-DD" (every page's footer)
  std::vector<Block> blocks;
  Attachment attachment;  // the figures as CSV; nothing attached when its bytes are empty
};

// Every occurrence of each text of `hidden` (any case; texts of under two characters are
// left alone, they would blank parts of words) is replaced by "X" in every text of the
// document, its metadata and its attachment.
void hide_texts(Document& document, const std::vector<std::string>& hidden);

// Whether any text of the document, its metadata or its attachment holds `text` (any case).
bool mentions(const Document& document, const std::string& text);

}  // namespace pravex::report
