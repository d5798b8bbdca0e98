// EDF+ export: a 60-minute 4-channel recording at 256 Hz, and a recording with 1,000,000
// control records, each written by Pravex's writer and, from the same samples and
// annotation texts, by libedf's own writer in the same run.  Goal: no slower than libedf.
// The libedf rows count only writing content already in memory; the "writer" rows count
// the same for Pravex, the plain rows the whole export (reading, decoding, writing).
// Then the batch export of 200 recordings with 1 and with 2 workers (goal: 2 workers at
// least 1.7x faster), into a folder on the disk and into one held in memory.
#include <benchmark/benchmark.h>
#include <edflib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_rows.hpp"
#include "common/atomic_write.hpp"
#include "common/platform.hpp"
#include "edf/edf_writer.hpp"
#include "export/batch_export.hpp"
#include "export/edf_export.hpp"
#include "export/recording_edf.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pravex;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

fs::path bench_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("pravex-bench-edf-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// `minutes` of 4 channels at 256 Hz with a reward every 0.75 s and a text mark a minute,
// or (when `records` is set) one channel and that many rewards.
fs::path make_recording(const std::string& name, int minutes, std::size_t records = 0) {
  const fs::path file = bench_dir() / name;
  if (fs::exists(file)) return file;
  const std::size_t samples = static_cast<std::size_t>(minutes) * 60 * 256;
  std::vector<std::int16_t> data(samples);
  for (std::size_t i = 0; i < samples; ++i) data[i] = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
  rawfile::RecordingBuilder b(110);
  b.rate(256).client("BENCH", "Bench Client").date(2024, 3, 1).time_of_day(36000);
  b.records_per_block(4000);
  const char* sites[] = {"C3-A1", "C4-A2", "Cz-A1", "Pz-A2"};
  for (int k = 0; k < (records ? 1 : 4); ++k) {
    const auto ch = b.add_channel();
    b.channel(ch).SCALEFACTOR = 0.06904;
    b.channel_samples(ch, data, 256);
    b.text_record(make_code(ActionGroup::site, ActionKind::set, static_cast<unsigned>(k)), 0, sites[k]);
  }
  const std::uint32_t end = static_cast<std::uint32_t>(samples);  // 1/256 s
  if (records) {
    b.reserve_records(records);
    for (std::size_t i = 0; i < records; ++i)
      b.record(make_code(ActionGroup::event, ActionKind::reward, 0), static_cast<std::uint32_t>(i * end / records));
  } else {
    for (std::uint32_t t = 0; t < end; t += 192) b.record(make_code(ActionGroup::event, ActionKind::reward, 0), t);
    for (std::uint32_t t = 0; t < end; t += 256 * 60)
      b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), t + 100, "eyes closed");
  }
  b.write(file);
  return file;
}

// The samples and annotation texts the export holds, for libedf to write the same.
struct Plain {
  std::vector<std::vector<short>> signals;
  std::vector<std::pair<long long, std::string>> annotations;  // onset in 100 us
};

Plain plain_of(const fs::path& recording) {
  Plain p;
  const auto file = rawfile::open_recording(recording);
  auto part = exports::recording_edf(file->bytes(), {});
  for (auto& s : part->content.channels) {
    edf::hold_samples(s);
    p.signals.emplace_back(s.samples.begin(), s.samples.end());
  }
  const auto rows = actions::action_rows(recording, 1);
  for (const auto& row : *rows)
    p.annotations.emplace_back(static_cast<long long>(row.time) * 10000 / 256,
                               exports::annotation_text(row.label, row.value, row.purpose));
  return p;
}

void libedf_write(const Plain& p, const fs::path& out) {
  const int signals = static_cast<int>(p.signals.size());
  const int handle = edfopen_file_writeonly(out.string().c_str(), EDFLIB_FILETYPE_EDFPLUS, signals);
  for (int k = 0; k < signals; ++k) {
    edf_set_samplefrequency(handle, k, 256);
    edf_set_physical_maximum(handle, k, 32767 * 0.06904);
    edf_set_physical_minimum(handle, k, -32768 * 0.06904);
    edf_set_digital_maximum(handle, k, 32767);
    edf_set_digital_minimum(handle, k, -32768);
    edf_set_physical_dimension(handle, k, "uV");
    edf_set_label(handle, k, "EEG");
  }
  edf_set_number_of_annotation_signals(handle, 64);
  const std::size_t n = p.signals.front().size();
  std::vector<short> record(256);
  for (std::size_t at = 0; at < n; at += 256)
    for (int k = 0; k < signals; ++k) {
      std::copy_n(p.signals[static_cast<std::size_t>(k)].begin() + static_cast<std::ptrdiff_t>(at),
                  std::min<std::size_t>(256, n - at), record.begin());
      edfwrite_digital_short_samples(handle, record.data());
    }
  for (const auto& [onset, text] : p.annotations) edfwrite_annotation_utf8(handle, onset, -1, text.c_str());
  edfclose_file(handle);
}

void run_pravex(benchmark::State& state, const fs::path& recording) {
  const fs::path out = bench_dir() / "pravex.edf";
  for (auto _ : state) {
    const auto done = exports::export_edf(recording, out, {});
    if (!done.outcome) state.SkipWithError(done.outcome.message().c_str());
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
}

void run_libedf(benchmark::State& state, const fs::path& recording) {
  const Plain p = plain_of(recording);
  const fs::path out = bench_dir() / "libedf.edf";
  for (auto _ : state) libedf_write(p, out);
  state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
  // libedf's writer keeps only as many annotations as its annotation signals hold: say how
  // many of those given are in its file, read back by libedf itself.
  edf_hdr_struct header{};
  if (edfopen_file_readonly(out.string().c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS) == 0) {
    state.counters["annotations_kept"] = static_cast<double>(header.annotations_in_file);
    edfclose_file(header.handle);
  }
  state.counters["annotations"] = static_cast<double>(p.annotations.size());
}

// Pravex's writer alone, on the same content libedf gets: samples and annotation texts
// already in memory, the file made and written (atomically, as the export does).
void run_pravex_writer(benchmark::State& state, const fs::path& recording) {
  const auto file = rawfile::open_recording(recording);
  auto part = exports::recording_edf(file->bytes(), {});
  actions::for_each_action_row(file->bytes(), 1, [&](const actions::ActionRow& row) {
    exports::add_annotation(*part, row.time, exports::annotation_text(row.label, row.value, row.purpose));
  });
  const fs::path out = bench_dir() / "pravex-writer.edf";
  for (auto _ : state) {
    const auto layout = edf::edf_layout(part->content);
    const auto written = layout ? common::replace_file_atomically(out,
                                                                  [&](const common::ByteSink& put) {
                                                                    edf::write_edf(part->content, *layout, put);
                                                                    return std::string();
                                                                  })
                                : common::failed(common::ReadStatus::wrong_shape, "no EDF+ layout");
    if (!written) state.SkipWithError("not written");
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
}

// Pravex: the whole export (read the recording, decode the actions, write atomically).
void BM_pravex_60min_4ch(benchmark::State& state) { run_pravex(state, make_recording("long.RAW", 60)); }
// libedf: writing samples and texts already in memory (reading and decoding not counted).
void BM_libedf_60min_4ch(benchmark::State& state) { run_libedf(state, make_recording("long.RAW", 60)); }
void BM_pravex_1M_records(benchmark::State& state) { run_pravex(state, make_recording("dense.RAW", 60, 1000000)); }
void BM_libedf_1M_records(benchmark::State& state) { run_libedf(state, make_recording("dense.RAW", 60, 1000000)); }
void BM_pravex_writer_60min_4ch(benchmark::State& state) { run_pravex_writer(state, make_recording("long.RAW", 60)); }
void BM_pravex_writer_1M_records(benchmark::State& state) {
  run_pravex_writer(state, make_recording("dense.RAW", 60, 1000000));
}
BENCHMARK(BM_pravex_60min_4ch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pravex_writer_60min_4ch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_libedf_60min_4ch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pravex_1M_records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pravex_writer_1M_records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_libedf_1M_records)->Unit(benchmark::kMillisecond);

// 200 recordings of 5 minutes under 20 clients.
fs::path batch_folder() {
  const fs::path root = bench_dir() / "CLIENTS";
  if (fs::exists(root)) return root;
  const fs::path one = make_recording("five.RAW", 5);
  for (int i = 0; i < 200; ++i) {
    const fs::path folder = root / ("C" + std::to_string(i % 20)) / "SMR";
    fs::create_directories(folder);
    fs::copy_file(one, folder / ("S" + std::to_string(i) + ".RAW"));
  }
  return root;
}

// Every recording under `recordings` as EDF+ with its rewards, on `workers` workers.
exports::ExportRequest edf_batch(const fs::path& recordings, const fs::path& out, unsigned workers) {
  exports::ExportRequest request;
  request.recordings = recordings;
  request.format = exports::ExportFormat::edf;
  request.rewards = 1;
  request.out = out;
  request.workers = workers;
  return request;
}

void run_batch(benchmark::State& state, const fs::path& out) {
  const exports::ExportRequest request = edf_batch(batch_folder(), out, static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    const auto summary = exports::export_recordings(request);
    if (summary.written != 200) state.SkipWithError("not every recording was written");
  }
}

// Into a folder on the disk: every file is flushed to the disk before it takes its name,
// so the disk's speed sets a floor no number of cores lowers.
void BM_batch_200(benchmark::State& state) { run_batch(state, bench_dir() / "out"); }

// Into a folder held in memory (/dev/shm), where a flush costs nothing: the export's own
// work, which is what more cores share.
void BM_batch_200_memory_folder(benchmark::State& state) {
  const fs::path shm = "/dev/shm";
  std::error_code ec;
  if (!fs::is_directory(shm, ec)) {
    state.SkipWithError("no folder held in memory (/dev/shm) on this system");
    return;
  }
  const fs::path out = shm / ("pravex-bench-edf-" + std::to_string(::getpid()));
  run_batch(state, out);
  fs::remove_all(out, ec);
}
// Memory and a cold start: the peak resident size and the time of a fresh process that
// exports 1 recording, and of one that exports all 200 on 2 workers (goal: 200 take the
// memory of a few), as `pravex-cli export --format edf` does.  The process is this program
// started again with --export-only, so nothing the benchmarks hold is counted.
int export_only(const fs::path& recordings, const fs::path& out, const fs::path& report) {
  const auto summary = exports::export_recordings(edf_batch(recordings, out, 2));
  // The peak of this process's own memory ("VmHWM", in kB); the system's count for the
  // child would also hold what the parent had before the program was started anew.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) std::ofstream(report) << line.substr(6);
  return summary.left_out.empty() && summary.written > 0 ? 0 : 1;
}

// Runs this program again as `self mode in out report` and gives the peak it wrote into
// `report` (kB) in MiB; nothing when the run failed.
std::optional<double> peak_of_fresh_process(const std::string& self, const char* mode, const std::string& in,
                                            const std::string& out, const std::string& report) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(self.c_str(), self.c_str(), mode, in.c_str(), out.c_str(), report.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  double kb = 0;
  std::ifstream(report) >> kb;
  return kb / 1024.0;
}

void BM_batch_peak_memory(benchmark::State& state) {
  const fs::path folder = batch_folder();
  const fs::path one = bench_dir() / "ONE";
  if (!fs::exists(one)) {
    fs::create_directories(one / "C0" / "SMR");
    fs::copy_file(folder / "C0" / "SMR" / "S0.RAW", one / "C0" / "SMR" / "S0.RAW");
  }
  const bool all = state.range(0) == 200;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string recordings = (all ? folder : one).string();
  const std::string out = (bench_dir() / (all ? "out-peak" : "out-one")).string();
  const std::string report = (bench_dir() / "peak.txt").string();
  double peak_mib = 0;
  for (auto _ : state) {
    const auto peak = peak_of_fresh_process(self, "--export-only", recordings, out, report);
    if (!peak) {
      state.SkipWithError("the export in a process of its own failed");
      break;
    }
    peak_mib = *peak;
  }
  state.counters["peak_MiB"] = peak_mib;
}
BENCHMARK(BM_batch_200)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_batch_peak_memory)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_batch_200_memory_folder)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long recording exported: 16 channels at 256 Hz for 3 and for 6 hours (89 and 177 MB,
// both past the size read whole, so mapped), a reward every 0.75 s.  The export's time
// beside writing the same number of bytes the same way (goal: at most 1.5x), and the peak
// memory of a fresh process doing the export, the median of 3 (goal: flat in the length,
// at most 64 MB at any length).
fs::path make_long_recording(int hours) {
  const fs::path file = bench_dir() / ("long16-" + std::to_string(hours) + "h.RAW");
  if (fs::exists(file)) return file;
  const std::size_t samples = static_cast<std::size_t>(hours) * 3600 * 256;
  std::vector<std::int16_t> data(samples);
  for (std::size_t i = 0; i < samples; ++i) data[i] = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
  rawfile::RecordingBuilder b(110);
  b.rate(256).client("BENCH", "Bench Client").date(2024, 3, 1).time_of_day(36000);
  b.records_per_block(4000);
  for (int k = 0; k < 16; ++k) {
    const auto ch = b.add_channel();
    b.channel(ch).SCALEFACTOR = 0.06904;
    b.channel_samples(ch, data, 256);
  }
  const auto end = static_cast<std::uint32_t>(samples);  // 1/256 s
  for (std::uint32_t t = 0; t < end; t += 192) b.record(make_code(ActionGroup::event, ActionKind::reward, 0), t);
  b.write(file);
  return file;
}

int hours_of(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_export_16ch(benchmark::State& state) { run_pravex(state, make_long_recording(hours_of(state))); }

// The bytes of that export, written in pieces of a megabyte through the same atomic write.
void BM_write_same_bytes_16ch(benchmark::State& state) {
  const fs::path recording = make_long_recording(hours_of(state));
  const fs::path probe = bench_dir() / "probe.edf";
  if (!exports::export_edf(recording, probe, {}).outcome) {
    state.SkipWithError("the export failed");
    return;
  }
  const std::uintmax_t size = fs::file_size(probe);
  fs::remove(probe);
  const std::string piece(std::size_t{1} << 20, '\x11');
  const fs::path out = bench_dir() / "same-bytes.edf";
  for (auto _ : state) {
    const auto written = common::replace_file_atomically(out, [&](const common::ByteSink& put) {
      for (std::uintmax_t left = size; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, piece.size()));
        if (!put(std::string_view(piece).substr(0, n))) return std::string("refused");
        left -= n;
      }
      return std::string();
    });
    if (!written) state.SkipWithError("not written");
  }
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}

// The export in a process of its own (this program started again with --export-edf).
int export_one(const fs::path& recording, const fs::path& out, const fs::path& report);

void BM_export_16ch_peak_memory(benchmark::State& state) {
  const fs::path recording = make_long_recording(hours_of(state));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string out = (bench_dir() / "peak-long.edf").string();
  const std::string report = (bench_dir() / "peak-long.txt").string();
  std::vector<double> peaks;
  for (auto _ : state) {
    const auto peak = peak_of_fresh_process(self, "--export-edf", recording.string(), out, report);
    if (!peak) {
      state.SkipWithError("the export in a process of its own failed");
      break;
    }
    peaks.push_back(*peak);
  }
  if (peaks.empty()) return;
  std::sort(peaks.begin(), peaks.end());
  state.counters["peak_MiB"] = peaks[peaks.size() / 2];
  state.counters["file_MB"] = static_cast<double>(fs::file_size(recording)) / 1e6;
}
BENCHMARK(BM_export_16ch)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_write_same_bytes_16ch)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_export_16ch_peak_memory)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peak of this process's own memory ("VmHWM", in kB) after the export, into `report`.
int export_one(const fs::path& recording, const fs::path& out, const fs::path& report) {
  const auto done = exports::export_edf(recording, out, {});
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) std::ofstream(report) << line.substr(6);
  return done.outcome ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // As pravex-cli does, for the export in a process of its own and for the rows here.
  pravex::common::platform::reuse_freed_memory();
  if (argc == 5 && std::string(argv[1]) == "--export-only") return export_only(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--export-edf") return export_one(argv[2], argv[3], argv[4]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(bench_dir(), ec);
  return 0;
}
