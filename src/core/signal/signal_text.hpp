#pragma once
// Spectra and band amplitudes written out as the other subcommands write their results:
// JSON (an array with one object per recording, on one line), CSV (RFC 4180, one row per frequency bin
// or per window) and text for people.  Channels are numbered from 1, streams as logged;
// a value that is missing is null in JSON, an empty field in CSV and "-" in text.
//
//   std::cout << spectra_json(all);      // [{"file", "channels": [{"channel", "site", ...}]}]
//   std::cout << bands_table(all);

#include <span>
#include <string>

#include "signal/bands.hpp"
#include "signal/psd_job.hpp"

namespace pravex::signal {

std::string spectra_json(std::span<const RecordingSpectra> recordings);
std::string spectra_csv(std::span<const RecordingSpectra> recordings);
std::string spectra_table(std::span<const RecordingSpectra> recordings);

std::string bands_json(std::span<const RecordingBands> recordings);
std::string bands_csv(std::span<const RecordingBands> recordings);
std::string bands_table(std::span<const RecordingBands> recordings);

}  // namespace pravex::signal
