#pragma once
// Pieces of the demo installation, one file each: the random source, the settings files,
// the training sessions and the client folders.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_write.hpp"
#include "rawfile/recording_builder.hpp"
#include "session/session_figures.hpp"

namespace pravex::demo::detail {

// A small random source whose sequence is the same on every platform (the standard
// distributions are not), so a seed always gives the same installation.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Whole number in [lo, hi].
  int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // Number in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
  bool chance(double p) { return unit() < p; }
  // An independent source for another part of the work, and a jump over `n` draws: the
  // signals draw from a source of their own while the action log keeps the draws it has
  // always had.
  Rng split() { return Rng(next()); }
  void skip(std::uint64_t n) { state_ += n * 0x9E3779B97F4A7C15ull; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(next() % items.size())];
  }

 private:
  std::uint64_t state_;
};

// Writes bytes to a file below the installation folder `root`, creating its folders, as the
// suite's own writers do (replaced atomically, no link below `root` followed); false with
// `error` (the file and the cause) set on failure.
bool write_file(const std::filesystem::path& root, const std::filesystem::path& path, std::string_view bytes,
                std::string& error, common::NewFileMode mode = common::NewFileMode::folder_default);

// BIN/SETTINGS/prefdict.pkl, Preferences/Settings/*.nin, BIN/Protocol/seqdb.dat and the
// installation's stage files.
bool write_settings(const std::filesystem::path& dir, std::string& error);

// Text of a stage file: one section per training stage.
std::string stage_text(std::string_view protocol, std::string_view layout, int stages);

// What one recorded training session looks like.
struct SessionPlan {
  std::string client_code;
  std::string client_name;
  std::string protocol;            // "SMR", "AT" or "EXP"
  std::uint32_t day = 0;           // absolute day number of the session
  std::uint32_t start = 0;         // seconds since midnight
  std::uint32_t seconds = 0;       // length of the recording
  std::vector<std::string> sites;  // one per channel (2 to 4)
  std::uint16_t format = 110;
  std::uint32_t date_of_birth = 0;
  char sex = 'M';
  std::string guid;        // compressed GUID for XGUID (formats 108, 110)
  bool remote = false;     // LCODE 2
  bool amplified = false;  // "PB=422p " recording: device-type-1 samples stored 8 times too large
  int stage = 1;           // training stage at the start
  int mains_hz = 0;        // hum of the mains on every channel (50 or 60), 0 for none
};

// What the EEG of a session follows, taken from its action log: the settings of every
// stream over time, the feedback periods, the stretches where the client holds the
// rewarded state, and the marks the EEG shows (eyes closed, movement).
// A stream's setting at `t` s; the demo logs every setting from its first ticks.
inline double in_force(const session::StreamThresholds& settings, double t) {
  return *session::setting_at(settings, t);
}
struct StreamSettings {
  session::StreamThresholds low, high, threshold;  // "Low Freq", "High Freq", "Threshold"
};
struct Span {
  double from = 0, to = 0;  // seconds, [from, to)
};
struct SessionCourse {
  std::vector<StreamSettings> streams;  // one per channel; stream 0 is rewarded, the others inhibit
  std::vector<Span> feedback;           // Run to Pause
  std::vector<Span> held;               // the client holds the rewarded state
  std::vector<Span> eyes_closed;        // "eyes closed" to "eyes open again"
  std::vector<double> movements;        // "movement artifact" marks
};

// Samples of every channel in uV at 256 Hz: a 1/f background, alpha that rises while the
// eyes are closed, each stream's band near its threshold as the course says, blinks,
// muscle at movements, drift and mains hum.
std::vector<std::vector<double>> synthesize_eeg(const SessionPlan& plan, const SessionCourse& course, Rng& rng);

// Reward times of stream 0 by the demo's rule (see docs/demo.md) from the values of its channel.
std::vector<double> reward_times(std::span<const double> values, double rate, const SessionCourse& course);

// The recording of a session: header, EEG-like samples in 256-sample blocks, and the
// control records of the clinician's actions in time order.
rawfile::BuiltRecording make_session(const SessionPlan& plan, Rng& rng);

}  // namespace pravex::demo::detail
