#pragma once
// Real-to-complex transforms of FFTW3.  FFTW's planner is not thread-safe, its plans'
// execution is: plans are made once per length under a lock and then run from any thread
// on that thread's own arrays (FFTW's new-array execute).
//
//   FftBuffers b(512);                       // aligned input and output of one thread
//   fill(b.input(), 512);
//   forward(b);                              // b.output(): 257 bins

#include <complex>
#include <cstddef>

namespace pravex::signal {

class FftBuffers {
 public:
  explicit FftBuffers(std::size_t length);
  ~FftBuffers();
  FftBuffers(const FftBuffers&) = delete;
  FftBuffers& operator=(const FftBuffers&) = delete;
  FftBuffers(FftBuffers&& other) noexcept;
  FftBuffers& operator=(FftBuffers&&) = delete;

  std::size_t length() const { return length_; }
  std::size_t bins() const { return length_ / 2 + 1; }
  double* input() { return in_; }
  const std::complex<double>* output() const { return out_; }

 private:
  friend void forward(FftBuffers& buffers);
  std::size_t length_;
  double* in_;
  std::complex<double>* out_;
  void* plan_;
};

// The transform of input() into output(); input() is left as FFTW leaves it (undefined).
void forward(FftBuffers& buffers);

}  // namespace pravex::signal
