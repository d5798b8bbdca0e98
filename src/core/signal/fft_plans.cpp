#include "signal/fft_plans.hpp"

#include <fftw3.h>

#include <map>
#include <mutex>

namespace pravex::signal {

namespace {

std::mutex& planner_lock() {
  static std::mutex lock;
  return lock;
}

// One plan per length for the life of the process: FFTW's arrays from fftw_malloc all
// have the alignment the plan was made for.
fftw_plan plan_for(std::size_t length, double* in, fftw_complex* out) {
  static std::map<std::size_t, fftw_plan> plans;
  const std::lock_guard<std::mutex> hold(planner_lock());
  auto& plan = plans[length];
  if (!plan) plan = fftw_plan_dft_r2c_1d(static_cast<int>(length), in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  return plan;
}

}  // namespace

FftBuffers::FftBuffers(std::size_t length)
    : length_(length),
      in_(fftw_alloc_real(length)),
      out_(reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(length / 2 + 1))),
      plan_(plan_for(length, in_, reinterpret_cast<fftw_complex*>(out_))) {}

FftBuffers::FftBuffers(FftBuffers&& other) noexcept
    : length_(other.length_), in_(other.in_), out_(other.out_), plan_(other.plan_) {
  other.in_ = nullptr;
  other.out_ = nullptr;
}

FftBuffers::~FftBuffers() {
  fftw_free(in_);
  fftw_free(out_);
}

void forward(FftBuffers& b) {
  fftw_execute_dft_r2c(static_cast<fftw_plan>(b.plan_), b.in_, reinterpret_cast<fftw_complex*>(b.out_));
}

}  // namespace pravex::signal
