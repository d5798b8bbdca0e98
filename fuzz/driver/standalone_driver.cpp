// A small stand-in for libFuzzer's main when the compiler has no -fsanitize=fuzzer:
// feeds LLVMFuzzerTestOneInput a fixed number of pseudo-random inputs, each a mutation
// of an earlier input, so that targets that build structured inputs from the bytes get
// both short and long, both random and nearly-valid data.  Deterministic for a seed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

long option_value(int argc, char** argv, std::string_view name, long fallback) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, name.size()) == name) return std::strtol(argv[i] + name.size(), nullptr, 10);
  }
  return fallback;
}

void mutate(std::vector<std::uint8_t>& input, std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> byte(0, 255);
  switch (kind(rng)) {
    case 0:  // flip some bytes
      if (!input.empty())
        for (int i = 0; i < 4; ++i) input[rng() % input.size()] = static_cast<std::uint8_t>(byte(rng));
      break;
    case 1:  // append random bytes
      for (int i = 0, n = static_cast<int>(rng() % 64); i < n; ++i)
        input.push_back(static_cast<std::uint8_t>(byte(rng)));
      break;
    case 2:  // truncate
      if (!input.empty()) input.resize(rng() % input.size());
      break;
    case 3:  // interesting values
      if (input.size() >= 4) {
        static constexpr std::uint32_t values[] = {0, 1, 0xff, 0xffff, 0x7fffffff, 0xffffffff, 16, 270, 334};
        std::uint32_t v = values[rng() % std::size(values)];
        std::memcpy(input.data() + rng() % (input.size() - 3), &v, 4);
      }
      break;
    case 4:  // start afresh
      input.assign(rng() % 2048, 0);
      for (auto& b : input) b = static_cast<std::uint8_t>(byte(rng));
      break;
    default:  // duplicate a slice
      if (input.size() > 8) {
        std::size_t from = rng() % input.size();
        std::size_t len = std::min<std::size_t>(rng() % 64, input.size() - from);
        std::vector<std::uint8_t> slice(input.begin() + static_cast<long>(from),
                                        input.begin() + static_cast<long>(from + len));
        input.insert(input.begin() + static_cast<long>(rng() % input.size()), slice.begin(), slice.end());
      }
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long runs = option_value(argc, argv, "-runs=", 10000);
  const auto max_len = static_cast<std::size_t>(option_value(argc, argv, "-max_len=", 4096));
  std::mt19937 rng(static_cast<std::uint32_t>(option_value(argc, argv, "-seed=", 1)));
  std::vector<std::uint8_t> input;
  LLVMFuzzerTestOneInput(input.data(), 0);
  for (long i = 0; i < runs; ++i) {
    if (i % 1000 == 0) input.clear();
    mutate(input, rng);
    if (input.size() > max_len) input.resize(max_len);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("Done %ld runs\n", runs);
  return 0;
}
