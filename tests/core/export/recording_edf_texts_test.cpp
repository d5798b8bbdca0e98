// The texts a recording gives its EDF+ file: annotation texts and signal labels.
#include <gtest/gtest.h>

#include "export/recording_edf.hpp"

namespace pravex::exports {
namespace {

// Parts are joined by one blank, and outer blanks fall away. The input is one byte a character:
// 0xe9 becomes the two bytes c3 a9.
TEST(AnnotationText, JoinsNonEmptyPartsTrimsAndConvertsToUtf8) {
  const struct {
    const char *label, *value, *purpose, *text;
  } cases[] = {
      {"F2 key", "", "", "F2 key"},
      {"Threshold", "12.50", "ch 1", "Threshold 12.50 ch 1"},
      {"reward", "", "ch 2  ", "reward ch 2"},
      {"Site(0) ", "C4-A2", "", "Site(0) C4-A2"},
      {"Mark", "caf\xe9", "", "Mark caf\xc3\xa9"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(annotation_text(c.label, c.value, c.purpose), c.text);
}

// Channels count from 0 but labels from 1, and a blank site counts as none. "EEG " leaves twelve
// characters for the site, whose accented letter becomes a plain one.
TEST(SignalLabel, SiteOrChannelNumberInSixteenAsciiCharacters) {
  EXPECT_EQ(signal_label(0, " C3-A1 "), "EEG C3-A1");
  EXPECT_EQ(signal_label(4, ""), "EEG Ch5");
  EXPECT_EQ(signal_label(1, "   "), "EEG Ch2");
  EXPECT_EQ(signal_label(2, "F\xe9z-very-long-site"), "EEG Fez-very-lon");
}

}  // namespace
}  // namespace pravex::exports
