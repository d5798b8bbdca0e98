/*
 * Turns the literal text of a font preference into a FontSetting and back, and its parts into a
 * QFont and a style-sheet fragment. Going in, the text is parsed, then font_setting_of decides
 * between a plain description and a pair, keeping the pair's dictionary beside the parsed
 * attributes. Going out, font_value_text lays the four attributes over that kept dictionary. The
 * functions share no state, and text that holds no description comes back as nothing.
 */
#include "gui/prefs_editor/font_value.hpp"

#include <algorithm>

#include "common/text.hpp"
#include "config/literal.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/value_text.hpp"

namespace pravex::gui {

namespace {

using config::StreamValue;

std::string text_of(const StreamValue& v) { return v.as_bytes().value_or(config::text_form(v)); }

// A bare string is a family alone; a sequence must start with a string, or there is no
// description. ("helvetica", 12, "bold") gives the family, size 12 and one style.
std::optional<FontDescription> description_of(const StreamValue& value) {
  FontDescription d;
  if (value.is_string()) {
    d.family = text_of(value);
    return d;
  }
  const auto* items = value.as_sequence();
  if (!items || items->empty() || !(*items)[0].is_string()) return std::nullopt;
  d.family = text_of((*items)[0]);
  if (items->size() > 1) {
    // A fractional size loses its fraction, 12.7 becoming 12. A string in this place counts as the
    // first style, so ("helvetica", "bold") leaves the size unset.
    const StreamValue& size = (*items)[1];
    if (auto n = size.as_integer(); n && !size.is_bool())
      d.size = *n;
    else if (auto f = size.as_number())
      d.size = static_cast<std::int64_t>(*f);
    else if (size.is_string())
      d.styles.push_back(text_of(size));
  }
  for (std::size_t i = 2; i < items->size(); ++i) d.styles.push_back(text_of((*items)[i]));
  return d;
}

// Keys the dictionary lacks keep the TagAttributes defaults: {"relief": "raised"} alone gives a
// raised border of 1, black on lightgrey.
TagAttributes tags_of(const config::StreamDict& dict) {
  TagAttributes t;
  if (const auto* v = dict.find("background")) t.background = text_of(*v);
  if (const auto* v = dict.find("foreground")) t.foreground = text_of(*v);
  if (const auto* v = dict.find("relief")) t.relief = text_of(*v);
  if (const auto* v = dict.find("borderwidth")) {
    if (auto n = v->as_integer())
      t.borderwidth = *n;
    else if (v->is_string())
      if (auto parsed = parse_whole(text_of(*v))) t.borderwidth = *parsed;
  }
  return t;
}

// "flat" and unknown words give none, so no border is drawn whatever its width.
const char* css_border_style(std::string_view relief) {
  if (relief == "raised") return "outset";
  if (relief == "sunken") return "inset";
  if (relief == "ridge") return "ridge";
  if (relief == "groove") return "groove";
  if (relief == "solid") return "solid";
  return "none";
}

}  // namespace

std::optional<FontSetting> font_setting_of(const StreamValue& value) {
  FontSetting s;
  const auto* items = value.as_sequence();
  // The dictionary test matters: ("helvetica", 12) also has two items but is a plain description.
  if (items && items->size() == 2 && (*items)[1].is_dict()) {
    auto d = description_of((*items)[0]);
    if (!d) return std::nullopt;
    s.description = std::move(*d);
    s.tags = tags_of(*(*items)[1].dict());
    s.stored_tags = *(*items)[1].dict();
    return s;
  }
  auto d = description_of(value);
  if (!d) return std::nullopt;
  s.description = std::move(*d);
  return s;
}

std::optional<FontSetting> read_font_value(std::string_view text) {
  auto value = config::read_literal(text);
  if (!value) return std::nullopt;
  return font_setting_of(*value);
}

StreamValue description_value(const FontDescription& description) {
  std::vector<StreamValue> items{config::bytes_value(description.family)};
  // Without a size the first style moves up to second place, where description_of reads it as a
  // style again.
  if (description.size) items.emplace_back(*description.size);
  for (const auto& style : description.styles) items.push_back(config::bytes_value(style));
  return config::make_tuple(std::move(items));
}

StreamValue tag_value(const TagAttributes& tags, const config::StreamDict& base,
                      const std::vector<std::string>& omitted) {
  std::vector<std::pair<StreamValue, StreamValue>> entries(base.begin(), base.end());
  // An omitted key returns before the search. A key found in the base keeps its place and a
  // missing one goes to the end, so over {"relief": "flat", "x": 1} the order becomes relief, x,
  // background, foreground, borderwidth.
  auto put = [&entries, &omitted](std::string_view key, StreamValue value) {
    if (std::find(omitted.begin(), omitted.end(), key) != omitted.end()) return;
    for (auto& [k, v] : entries)
      if (k.as_bytes() == std::optional<std::string>(key)) {
        v = std::move(value);
        return;
      }
    entries.emplace_back(config::bytes_value(key), std::move(value));
  };
  put("background", config::bytes_value(tags.background));
  put("foreground", config::bytes_value(tags.foreground));
  put("relief", config::bytes_value(tags.relief));
  put("borderwidth", StreamValue(tags.borderwidth));
  return config::make_dict(std::move(entries));
}

std::string font_value_text(const FontSetting& setting) {
  if (!setting.tags) return config::literal_form(description_value(setting.description));
  return config::literal_form(config::make_tuple(
      {description_value(setting.description), tag_value(*setting.tags, setting.stored_tags, setting.omitted_tags)}));
}

QFont to_qfont(const FontDescription& description, const QFont& base) {
  QFont font = base;
  font.setFamilies(QStringList{suite_text(description.family)});
  // A size of -14 means 14 pixels. Zero and sizes beyond 1000 either way leave the size of base,
  // and the limits keep the casts to int in range.
  if (description.size) {
    if (*description.size > 0 && *description.size <= 1000)
      font.setPointSize(static_cast<int>(*description.size));
    else if (*description.size < 0 && *description.size >= -1000)
      font.setPixelSize(static_cast<int>(-*description.size));
  }
  for (const auto& raw : description.styles) {
    const std::string style = common::lower_ascii(raw);
    if (style == "bold") font.setBold(true);
    if (style == "italic") font.setItalic(true);
    if (style == "underline") font.setUnderline(true);
    if (style == "overstrike") font.setStrikeOut(true);
  }
  return font;
}

QString tag_style_sheet(const TagAttributes& tags) {
  // Only the drawn width is held to 0 to 50: 80 draws as 50.
  const auto width = tags.borderwidth < 0 ? 0 : (tags.borderwidth > 50 ? 50 : tags.borderwidth);
  return QStringLiteral("background-color: %1; color: %2; border: %3px %4 gray;")
      .arg(suite_text(tags.background), suite_text(tags.foreground))
      .arg(width)
      .arg(suite_text(css_border_style(tags.relief)));
}

}  // namespace pravex::gui
