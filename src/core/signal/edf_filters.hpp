#pragma once
// The filtered signals of an EDF+ export, as EEG viewers export "filtered signals": every
// signal run through the filters (zero phase, signal/filtfilt.hpp), its physical range set
// from the filtered values so that nothing clips, and its prefiltering field saying what
// was applied ("HP:1Hz LP:40Hz N:50Hz").
//
//   exports::EdfOptions options;
//   options.prepare_signals = [filters](edf::EdfContent& c) { return filter_edf_signals(c, filters); };
//   exports::export_edf(recording, out, options);    // a refused cutoff names the signal

#include "common/outcome.hpp"
#include "edf/edf_writer.hpp"
#include "signal/iir_design.hpp"

namespace pravex::signal {

// Fails (wrong_shape), changing nothing, when a filter does not fit a signal's rate: the
// sentence names the signal, its rate and the cutoff.
common::Outcome filter_edf_signals(edf::EdfContent& content, const FilterCutoffs& filters, unsigned threads = 0);

}  // namespace pravex::signal
