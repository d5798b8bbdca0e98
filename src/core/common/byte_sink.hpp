#pragma once
// Bytes handed over piece by piece, so a large file is never held whole: a writer calls
// the sink once per piece, and stops at the first piece the sink refuses.
//
//   const ByteSink to_string = [&text](std::string_view piece) { text += piece; return true; };
//   replace_file_atomically(out, [&](const ByteSink& put) { return put(head) && put(body) ? "" : "..."; });

#include <functional>
#include <string>
#include <string_view>

namespace pravex::common {

// Takes one piece; false when it could not (the rest is then not wanted).
using ByteSink = std::function<bool(std::string_view piece)>;

// Writes a whole content through the sink it is given.  Returns why the content could not
// be made (empty when it was); a refused piece needs no reason of its own, the sink's
// owner knows why it refused.
using ByteProducer = std::function<std::string(const ByteSink& put)>;

// A content already in memory, given as one piece.  A refused piece needs no reason: the
// sink's owner reports its own.  The bytes must outlive the producer.
inline ByteProducer whole_content(std::string_view bytes) {
  return [bytes](const ByteSink& put) {
    put(bytes);
    return std::string();
  };
}

}  // namespace pravex::common
