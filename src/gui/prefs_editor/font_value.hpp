#pragma once
// The "font" preference value: the literal text of a font description (family, size and
// style words) or of a pair of a description and text-tag attributes.  Read here into
// plain parts and written back, so the widgets never handle the literal form themselves.

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/object_stream.hpp"

namespace pravex::gui {

// The border styles a text tag may have, in the order the relief list offers them.
inline constexpr const char* RELIEF_OPTIONS[] = {"flat", "raised", "sunken", "ridge", "groove", "solid"};

struct FontDescription {
  std::string family;
  std::optional<std::int64_t> size;  // points; negative: pixels
  std::vector<std::string> styles;   // "bold", "italic", "underline", "overstrike" as given
};

struct TagAttributes {
  std::string background = "lightgrey";
  std::string foreground = "black";
  std::string relief = "flat";
  std::int64_t borderwidth = 1;
};

struct FontSetting {
  FontDescription description;
  std::optional<TagAttributes> tags;  // only when the value is a (description, attributes) pair
  // The attribute dictionary as it was read: keys beyond the four (and their order) go
  // back unchanged when the value is written again.
  config::StreamDict stored_tags = {};
  // Of the four attributes, those left out of the written dictionary (a stored pair that
  // did not hold them).
  std::vector<std::string> omitted_tags = {};
};

// Nothing when the text is not in literal form or holds no description.
std::optional<FontSetting> read_font_value(std::string_view text);
std::optional<FontSetting> font_setting_of(const config::StreamValue& value);

// The description as a tuple: family, size, then the style words.
config::StreamValue description_value(const FontDescription& description);
// The attribute dictionary with the four tag keys (but the omitted ones), over the
// entries of `base`.
config::StreamValue tag_value(const TagAttributes& tags, const config::StreamDict& base = {},
                              const std::vector<std::string>& omitted = {});
// The literal text of the description, or of the pair when there are attributes.
std::string font_value_text(const FontSetting& setting);

// The Qt font a description stands for (sizes in points, negative sizes in pixels).
QFont to_qfont(const FontDescription& description, const QFont& base = QFont());
// A Qt style-sheet fragment for the attributes (colours, border style and width).
QString tag_style_sheet(const TagAttributes& tags);

}  // namespace pravex::gui
