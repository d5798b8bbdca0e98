// One training session as the main application would have recorded it: EEG-like samples
// on every channel and the clinician's actions as control records.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "demo/parts.hpp"
#include "rawfile/action_code.hpp"

namespace pravex::demo::detail {

namespace {

constexpr std::uint32_t kTicks = 256;  // control-record time units per second
// The header's scale factor and the conversion in make_session both use this value, so stored
// counts and the microvolts read from them agree. A 16-bit sample reaches about 2262 uV (32767 *
// 0.06904), or about 283 uV when samples are stored 8 times larger.
constexpr double kScale = 0.06904;     // microvolts per sample count

// Action codes: group << 12 | action << 4 | stream.
using rawfile::make_code;
using G = rawfile::ActionGroup;
using K = rawfile::ActionKind;
// The stream takes the low four bits of a code, so 15 is the highest; key records use it, which
// keeps them apart from the channel streams.
constexpr std::uint16_t code(unsigned group, unsigned action, unsigned stream) {
  return make_code(static_cast<G>(group), static_cast<K>(action), stream);
}
constexpr unsigned kScaleGroup = +G::scale, kModeGroup = +G::mode, kSiteGroup = +G::site, kStageGroup = +G::stage,
                   kThreshGroup = +G::threshold, kLoFrGroup = +G::low_frequency, kHiFrGroup = +G::high_frequency,
                   kAGoalGroup = +G::amplitude_goal, kMiscGroup = +G::misc, kEventGroup = +G::event;
constexpr unsigned kSet = +K::set, kKey = +K::key, kReward = +K::reward, kRun = +K::feedback_start,
                   kPause = +K::feedback_pause, kMark = +K::mark, kTextMark = +K::text_mark, kQuit = +K::end;

// Windows virtual-key codes and modifier bits of the keys the sessions use.
constexpr std::uint32_t VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
                        VK_DOWN = 40, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F8 = 119, VK_F9 = 120,
                        VK_F11 = 122;
constexpr std::uint32_t SHIFT = 1, CONTROL = 2, ALT = 4;

// Tells which fields of a Rec hold its value and which builder call writes it, so a new kind needs
// a case in Script::emit too.
enum class Payload { text, number, real, key, bytes };

// Script fills this by position, so the order of the fields matters. `time` is in ticks from the
// start of the recording; `a` is a number's value or a key's virtual-key code, and `b` the key's
// modifier bits.
struct Rec {
  std::uint32_t time;
  std::uint16_t code;
  Payload kind;
  std::string text;  // text or raw bytes
  double real = 0;
  std::uint32_t a = 0, b = 0;
};

struct Band {
  double lo, hi, threshold;
};

// Collects the log before it is written. Records may be added out of time order, since a note is
// entered before the later actions it may follow in time and the rewards come after everything
// else; emit puts them in order.
class Script {
 public:
  void text(std::uint32_t t, std::uint16_t c, std::string s) { recs_.push_back({t, c, Payload::text, std::move(s)}); }
  void number(std::uint32_t t, std::uint16_t c, std::uint32_t v) { recs_.push_back({t, c, Payload::number, {}, 0, v}); }
  void real(std::uint32_t t, std::uint16_t c, double v) { recs_.push_back({t, c, Payload::real, {}, v}); }
  void key(std::uint32_t t, std::uint32_t vk, std::uint32_t mods = 0) {
    recs_.push_back({t, code(kEventGroup, kKey, 15), Payload::key, {}, 0, vk, mods});
  }
  // An event carries its meaning in the code alone; the number stored with it is 0.
  void event(std::uint32_t t, unsigned action, unsigned stream = 0) {
    recs_.push_back({t, code(kEventGroup, action, stream), Payload::number, {}, 0, 0});
  }
  void bytes(std::uint32_t t, std::uint16_t c, std::string raw) {
    recs_.push_back({t, c, Payload::bytes, std::move(raw)});
  }

  const std::vector<Rec>& records() const { return recs_; }

  void emit(rawfile::RecordingBuilder& b) {
    // The sort must be stable: records of the same tick stay in the order they were added, as with
    // the low and high frequency of one band change. It reorders the list itself, so records()
    // gives time order from here on.
    std::stable_sort(recs_.begin(), recs_.end(), [](const Rec& x, const Rec& y) { return x.time < y.time; });
    b.reserve_records(recs_.size());
    for (const auto& r : recs_) {
      switch (r.kind) {
        case Payload::text:
          b.text_record(r.code, r.time, r.text);
          break;
        case Payload::number:
          b.number_record(r.code, r.time, r.a);
          break;
        case Payload::real:
          b.double_record(r.code, r.time, r.real);
          break;
        case Payload::key:
          b.key_record(r.code, r.time, r.a, r.b);
          break;
        case Payload::bytes:
          b.record(r.code, r.time, r.text);
          break;
      }
    }
  }

 private:
  std::vector<Rec> recs_;
};

// Rounds to the nearest quarter, the grid of the thresholds: 6.955 * 4 = 27.82, rounds to 28,
// gives 7.0.
double quarter(double v) { return std::round(v * 4.0) / 4.0; }

// Gives each channel its starting band from the protocol's table; a protocol other than "SMR" or
// "AT" gets the third table, and a fifth channel would start the table again. Each channel costs
// one draw, so the channel count shifts all later draws.
std::vector<Band> protocol_bands(const std::string& protocol, std::size_t channels, Rng& rng) {
  std::vector<Band> bands;
  for (std::size_t k = 0; k < channels; ++k) {
    Band b{};
    if (protocol == "SMR") {
      static constexpr Band kSmr[] = {{12, 15, 6.5}, {4, 7, 14}, {22, 30, 8}, {15, 18, 5.5}};
      b = kSmr[k % 4];
    } else if (protocol == "AT") {
      static constexpr Band kAt[] = {{8, 11, 11}, {5, 8, 9.5}, {8, 12, 10}, {2, 5, 16}};
      b = kAt[k % 4];
    } else {
      static constexpr Band kExp[] = {{15, 18, 5}, {4, 8, 12}, {18, 22, 6}, {9, 13, 8}};
      b = kExp[k % 4];
    }
    // Varies the table value by up to a fifth either way, then snaps it to quarters: 6.5 becomes
    // something from 5.25 to 7.75.
    b.threshold = quarter(b.threshold * rng.between(0.8, 1.2));
    bands.push_back(b);
  }
  return bands;
}

// course_of looks for "eyes closed", "eyes open again" and "movement artifact" by exact text, so
// rewording one here cuts its effect on the EEG. Adding, removing or moving entries changes which
// text a given draw picks.
const std::vector<std::string>& mark_texts() {
  static const std::vector<std::string> texts{"eyes closed",
                                              "client drowsy",
                                              "good focus",
                                              "phone rang",
                                              "movement artifact",
                                              "talked about school",
                                              "reports slight headache",
                                              "relaxed, steady breathing",
                                              "back from break",
                                              "eyes open again",
                                              "yawning",
                                              "very calm now"};
  return texts;
}

// Packs the setting into 8 bytes: the on flag, the percentage, then three 16-bit numbers, low byte
// first. On with 60, 5, 2 and 30 gives 1, 60, 5 0, 2 0, 30 0.
std::string agoal_payload(bool on, int percent, int often, int min, int max) {
  std::string p(8, '\0');
  p[0] = static_cast<char>(on ? 1 : 0);
  p[1] = static_cast<char>(percent);
  auto put16 = [&](std::size_t at, int v) {
    p[at] = static_cast<char>(v & 0xff);
    p[at + 1] = static_cast<char>((v >> 8) & 0xff);
  };
  put16(2, often);
  put16(4, min);
  put16(6, max);
  return p;
}

// The clinician's actions over the whole session, rewards aside: those follow the EEG.
// `held` gets the stretches where the client holds the rewarded state; `extra` draws what
// the log had no draws for (when the eyes open again after "eyes closed").
Script write_script(const SessionPlan& plan, Rng& rng, Rng& extra, std::vector<Span>& held) {
  Script s;
  const std::size_t channels = plan.sites.size();
  // Every draw from `rng` below is part of one sequence, so adding, dropping or reordering a draw
  // changes the rest of the log for the same seed.
  auto bands = protocol_bands(plan.protocol, channels, rng);
  const std::uint32_t end = plan.seconds * kTicks;
  // Seconds to ticks, cut down to a whole tick: 0.4 s becomes 102.
  auto at = [](double seconds) { return static_cast<std::uint32_t>(seconds * kTicks); };
  auto note = [&](double seconds, const std::string& text) {
    s.text(at(seconds), code(kEventGroup, kTextMark, 0), text);
    if (text == "eyes closed") {
      // The eyes open 30 to 55 s later but no later than 8 s before the end, and the mark is left
      // out if that gives 10 s or less. In a 600 s session, eyes closed at 585 s could open at 592
      // s at the latest, so no second mark is logged.
      const double open = std::min(seconds + extra.between(30.0, 55.0), plan.seconds - 8.0);
      if (open > seconds + 10.0) s.text(at(open), code(kEventGroup, kTextMark, 0), "eyes open again");
    }
  };

  // The settings the session starts with, all logged within its first ticks.
  for (std::size_t k = 0; k < channels; ++k) {
    const auto st = static_cast<unsigned>(k);
    // course_of takes the EEG's settings from these records, and in_force reads a setting without
    // checking that there is one, so each stream needs its low, high and threshold logged here,
    // before feedback can start.
    s.text(0, code(kSiteGroup, kSet, st), plan.sites[k]);
    s.real(1, code(kLoFrGroup, kSet, st), bands[k].lo);
    s.real(1, code(kHiFrGroup, kSet, st), bands[k].hi);
    s.real(1, code(kThreshGroup, kSet, st), bands[k].threshold);
    s.real(2, code(kScaleGroup, kSet, st), k == 0 ? 20.0 : 40.0);
  }
  int stage = plan.stage;
  s.number(2, code(kStageGroup, kSet, 0), static_cast<std::uint32_t>(stage));
  s.number(2, code(kModeGroup, kSet, 0), 1);
  int goal = rng.between(50, 70);
  s.bytes(2, code(kAGoalGroup, kSet, 0), agoal_payload(true, goal, 5, 2, 30));
  // The session note is a user mark with text, as the suite logs it (a Set would list its
  // first bytes as a number).
  if (rng.chance(0.4)) s.text(3, code(kEventGroup, kTextMark, 0), "Session " + std::to_string(rng.between(2, 40)));

  // A few adjustments before feedback starts.
  double t = rng.between(4.0, 12.0);
  s.key(at(t), VK_F3);
  s.number(at(t + 0.4), code(kModeGroup, kSet, 0), static_cast<std::uint32_t>(rng.between(1, 3)));
  t += rng.between(2.0, 6.0);
  if (rng.chance(0.6)) {
    s.key(at(t), VK_F2);
    t += rng.between(1.0, 4.0);
  }
  if (rng.chance(0.3)) {
    s.key(at(t), 'E', ALT);
    s.number(at(t + 0.2), code(kMiscGroup, kSet, 0), 1);
    t += 2.0;
  }
  t += rng.between(5.0, 15.0);

  // Feedback ends at least 25 s before the recording does, which leaves room for the closing keys.
  // A run starts only with more than 30 s left before `stop`. As the opening steps take at least
  // 11 s, a session of 66 s or less gets no feedback and so no rewards.
  const double stop = plan.seconds - 25.0;
  while (t < stop - 30.0) {
    // Feedback runs, then pauses.
    s.key(at(t), VK_F5);
    // Two ticks after the key, so the start of feedback sorts behind the key press that causes it.
    s.event(at(t) + 2, kRun);
    const double run_end = std::min(stop, t + rng.between(90.0, 300.0));
    double r = t + rng.between(1.0, 3.0);
    while (r < run_end) {
      // A stretch of rewards while the client holds the state, then a gap.
      const double burst_end = std::min(run_end, r + rng.between(4.0, 22.0));
      const double step = rng.between(0.5, 1.6);
      held.push_back({r, burst_end});
      // The empty loop only moves `r` on, one draw per step, until it reaches or passes the end of
      // the stretch, by at most 2 s. The number of draws depends on `step`, and everything drawn
      // later depends on that number.
      for (; r < burst_end; r += step * rng.between(0.8, 1.25)) {
      }
      r += rng.between(2.0, 12.0);
      // The settings changed below are logged at most 0.7 s after `r`, so stopping 2 s early keeps
      // them ahead of the pause.
      if (r >= run_end - 2.0) break;
      // Of the twenty values, 14 to 19 do nothing, and 11 and 12 act only three times in ten. The
      // stream is drawn on each pass, even when the chosen action has no use for it; this needs at
      // least one channel.
      const int what = rng.between(0, 19);
      const auto k = static_cast<unsigned>(rng.between(0, static_cast<int>(channels) - 1));
      if (what <= 4) {  // nudge a threshold
        const bool up = rng.chance(0.5);
        s.key(at(r), up ? VK_UP : VK_DOWN);
        s.key(at(r + 0.6), up ? VK_RIGHT : VK_LEFT);
        // Moves by one to four quarters and stops at 1.0: 6.5 up by three quarters becomes 7.25.
        // The new value is kept in `bands`, so later changes build on it.
        bands[k].threshold = std::max(1.0, bands[k].threshold + (up ? 0.25 : -0.25) * rng.between(1, 4));
        s.real(at(r + 0.7), code(kThreshGroup, kSet, k), bands[k].threshold);
      } else if (what <= 7) {  // marker, with a line of text or without
        s.key(at(r), VK_F8, SHIFT);
        if (rng.chance(0.6)) {
          const std::string& text = rng.pick(mark_texts());  // drawn before the time, as always
          // The note may fall up to 12 s after `r`, behind later actions or even behind the pause.
          note(r + rng.between(3.0, 12.0), text);
        } else {
          s.event(at(r + 0.1), kMark);
        }
      } else if (what == 8) {
        s.key(at(r), VK_F9);
        s.real(at(r + 0.5), code(kScaleGroup, kSet, k), rng.chance(0.5) ? 30.0 : 50.0);
      } else if (what == 9) {  // move the reward band
        const double shift = rng.chance(0.5) ? 0.5 : -0.5;
        s.key(at(r), shift > 0 ? VK_UP : VK_DOWN, CONTROL);
        // Both edges move by half a hertz and are logged on the same tick, so the band keeps its
        // width at all times. `k` can be any stream, not just the rewarded one.
        bands[k].lo += shift;
        bands[k].hi += shift;
        s.real(at(r + 0.3), code(kLoFrGroup, kSet, k), bands[k].lo);
        s.real(at(r + 0.3), code(kHiFrGroup, kSet, k), bands[k].hi);
      } else if (what == 10) {
        s.key(at(r), VK_F11);
        for (unsigned c = 0; c < channels; ++c) {
          // Rescales every stream from its current threshold with a draw of its own: 6.5 * 1.06 =
          // 6.89 becomes 7.0.
          bands[c].threshold = quarter(bands[c].threshold * rng.between(0.9, 1.1));
          s.real(at(r + 0.5), code(kThreshGroup, kSet, c), bands[c].threshold);
        }
      } else if (what == 11 && rng.chance(0.3)) {
        s.key(at(r), VK_RETURN);
      } else if (what == 12 && rng.chance(0.3)) {
        s.key(at(r), VK_SPACE);
      } else if (what == 13) {
        // The limits also keep the percentage within the single byte agoal_payload gives it.
        goal = std::clamp(goal + rng.between(-10, 10), 30, 90);
        s.bytes(at(r), code(kAGoalGroup, kSet, 0), agoal_payload(true, goal, 5, 2, 30));
      }
    }
    t = run_end;
    s.key(at(t), VK_F5);
    s.event(at(t) + 2, kPause);
    // Between runs: sometimes a new stage or a note.
    const double pause = rng.between(15.0, 60.0);
    if (rng.chance(0.3)) {
      s.key(at(t + 5.0), VK_F4);
      // The stage change and the note at 8 s both fall within the pause, which lasts at least 15
      // s, so the next run starts after them.
      s.number(at(t + 5.3), code(kStageGroup, kSet, 0), static_cast<std::uint32_t>(++stage));
    }
    if (rng.chance(0.3)) note(t + 8.0, rng.pick(mark_texts()));
    t += pause;
  }
  const double quit = plan.seconds - rng.between(1.5, 4.0);
  s.key(at(quit - 1.0), VK_ESCAPE);
  // The last tick of the recording is `end` - 1, 153599 for 600 s; the limit keeps the closing
  // event inside it.
  s.event(std::min(at(quit), end - 1), kQuit);
  return s;
}

// What the EEG is to follow, read back from the log.
SessionCourse course_of(const Script& s, std::size_t channels, std::vector<Span> held) {
  SessionCourse c;
  c.streams.resize(channels);
  c.held = std::move(held);
  // Start times of an open run and an open eyes-closed stretch; -1 means none is open.
  double run = -1, closed = -1;
  // The records are read in the order they were added, before emit sorts them. This suits the
  // settings, because write_script adds the changes of any one stream in rising time, and it keeps
  // each "eyes closed" next to the opening mark made for it.
  for (const Rec& r : s.records()) {
    // Times come from the logged ticks rather than the planned seconds, so the EEG changes exactly
    // where the log says.
    const double t = r.time / static_cast<double>(kTicks);
    for (unsigned k = 0; k < channels && r.kind == Payload::real; ++k) {
      if (r.code == code(kThreshGroup, kSet, k)) c.streams[k].threshold.steps.push_back({t, r.real});
      if (r.code == code(kLoFrGroup, kSet, k)) c.streams[k].low.steps.push_back({t, r.real});
      if (r.code == code(kHiFrGroup, kSet, k)) c.streams[k].high.steps.push_back({t, r.real});
    }
    if (r.code == code(kEventGroup, kRun, 0)) run = t;
    if (r.code == code(kEventGroup, kPause, 0) && run >= 0) {
      c.feedback.push_back({run, t});
      run = -1;
    }
    if (r.code == code(kEventGroup, kTextMark, 0)) {
      // A second "eyes closed" while one is open keeps the first start, and an "eyes open again"
      // with none open is ignored, as mark texts are picked at random.
      if (r.text == "eyes closed" && closed < 0) closed = t;
      if (r.text == "eyes open again" && closed >= 0) {
        c.eyes_closed.push_back({closed, t});
        closed = -1;
      }
      if (r.text == "movement artifact") c.movements.push_back(t);
    }
  }
  if (closed >= 0) c.eyes_closed.push_back({closed, 1e9});  // closed near the end, to the end
  return c;
}

}  // namespace

// The order of the steps matters: the log gives the course, the course shapes the EEG, the stored
// EEG decides the rewards, and only then can the full log be written. `rng` moves on, so sessions
// made from the same source depend on those made before.
rawfile::BuiltRecording make_session(const SessionPlan& plan, Rng& rng) {
  rawfile::RecordingBuilder b(plan.format);
  b.rate(256).client(plan.client_code, plan.client_name).date(plan.day).time_of_day(plan.start);
  b.machine_id(4711).sequence_code(plan.protocol == "SMR" ? 101 : plan.protocol == "AT" ? 201 : 301);
  b.blocksize_field(14 + 2 * 256);
  b.extension().LCODE = plan.remote ? 2 : 1;
  b.extension().BSEX = static_cast<std::uint8_t>(plan.sex);
  // This text, device type 1 and the gain of 8 below all hang on `amplified` and must change
  // together, or the stored samples no longer match what the header says of them.
  b.extension().FILLER = plan.amplified ? "PB=422p demo amp" : "";
  b.extension().JDOB = plan.date_of_birth;
  b.extension().XGUID = plan.guid;
  std::vector<std::size_t> channels;
  for (std::size_t k = 0; k < plan.sites.size(); ++k) {
    auto header = rawfile::RecordingBuilder::default_channel();
    header.SCALEFACTOR = kScale;
    header.DEVICETYPE = plan.amplified ? 1 : 0;
    channels.push_back(b.add_channel(header));
  }
  b.records_per_block(48);

  // The EEG draws from a source of its own; the log keeps the draws it always had (the
  // samples of earlier demos took one per sample, one per second per channel and twelve
  // per channel, and one per second for the blinks).
  Rng eeg = rng.split();
  const std::uint64_t n = static_cast<std::uint64_t>(plan.seconds) * 256;
  // The final - 1 allows for the draw split() has just taken. With 2 channels and 600 s, n is
  // 153600 and the jump 2 * 154212 + 599 = 309023, which makes 309024 draws with the split.
  rng.skip(plan.sites.size() * (12 + n + plan.seconds) + plan.seconds - 1);
  std::vector<Span> held;
  // Has to run before synthesize_eeg: it draws the eye-opening times from `eeg`, so the signal
  // starts from wherever the log leaves that source.
  Script script = write_script(plan, rng, eeg, held);
  const SessionCourse course = course_of(script, plan.sites.size(), std::move(held));
  auto eeg_values = synthesize_eeg(plan, course, eeg);

  // Stored as the amplifier's counts; the rewards are judged on the values read back.
  const double gain = plan.amplified ? 8.0 : 1.0;
  std::vector<std::int16_t> samples(n);
  for (std::size_t k = 0; k < channels.size(); ++k) {
    std::vector<double>& v = eeg_values[k];
    for (std::size_t i = 0; i < n; ++i) {
      // At 10 uV the count is 145 and reads back as 10.011 uV; with the gain of 8 it is 1159 and
      // reads back as 10.002 uV. Values beyond 16 bits are held at the limits instead of wrapping
      // round.
      samples[i] = static_cast<std::int16_t>(std::clamp(std::round(gain * v[i] / kScale), -32768.0, 32767.0));
      // Overwrites the synthetic value with what a reader of the file would get, so reward_times
      // judges the same rounded and limited signal that is stored.
      v[i] = samples[i] * kScale / gain;
    }
    b.channel_samples(channels[k], samples, 256);
  }
  // Only channel 0 is judged, as stream 0 is the rewarded one. The times return to ticks, 12.5 s
  // to 3200, and the events land behind the closing event in the list, so emit must come after
  // this loop and sort them into place.
  for (const double t : reward_times(eeg_values[0], 256.0, course))
    script.event(static_cast<std::uint32_t>(std::lround(t * kTicks)), kReward, 0);
  script.emit(b);
  return b.build();
}

}  // namespace pravex::demo::detail
