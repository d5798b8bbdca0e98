#pragma once
// A strict reader of the EDF+ files the writer makes, for the cases libedf cannot check
// (it cuts texts to 512 bytes).  It refuses, with the reason, anything that breaks the
// format: a non-ASCII header byte, fields that disagree with the file's size, a record
// whose TALs are malformed or whose first TAL does not keep the record's time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::edf::testing {

struct ReadSignal {
  std::string label;
  std::string dimension;
  std::string physical_min, physical_max;
  int samples_per_record = 0;
  std::vector<std::int16_t> samples;
};

struct ReadAnnotation {
  std::string onset;  // as written, sign included: "+7.5"
  std::string text;
};

struct ReadFile {
  std::string error;   // empty when the file is well-formed
  std::string header;  // the first 256 bytes
  std::string patient, recording, start_date, start_time, reserved, duration;
  long records = 0;
  std::vector<ReadSignal> signals;  // without the annotation signal
  int annotation_samples = 0;
  std::vector<ReadAnnotation> annotations;  // in file order, record keeping TALs left out
  std::size_t largest_record = 0;           // bytes of one data record
};

ReadFile read_strict(std::string_view bytes);

}  // namespace pravex::edf::testing
