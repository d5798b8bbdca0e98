#pragma once
// --stream-channel S=K: feedback stream S (as the listing numbers it) takes its band
// amplitudes from channel K (from 1, as users count channels).  For `bands` and `summary`.
//
//   std::map<unsigned, std::size_t> chosen;                        // stream -> channel index from 0
//   if (auto why = parse_stream_channels(texts, chosen); !why.empty()) ... // "--stream-channel 1=x: ..."

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace pravex::cli {

// Empty when every text is S=K with 0 <= S <= 15 and K >= 1; otherwise why not, naming the text.
std::string parse_stream_channels(const std::vector<std::string>& texts, std::map<unsigned, std::size_t>& chosen);

}  // namespace pravex::cli
