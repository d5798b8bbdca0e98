/*
 * Writes RAWD recordings: it relabels an existing one, copies one with its first data blocks cut
 * to a sample range, or builds a synthetic one from sample values. The two rewriters take the
 * whole file as a string from load_for_rewrite and change it without altering its length, so the
 * offsets stored inside still hold. The synthetic writer works out its offsets first and must then
 * append the parts in that same order. Results reach the disk through store, as one replacement of
 * the target, so a file that fails the loading checks leaves the target untouched.
 */
#include "rawfile/writers.hpp"

#include <cmath>
#include <fstream>

#include "common/atomic_write.hpp"
#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "rawfile/layout.hpp"

namespace pravex::rawfile {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxRecordText = 32766 - 8;  // record sizes are written as signed 16 bits

// The file's bytes after the checks every header rewriter makes.
struct Loaded {
  WriteStatus status = WriteStatus::done;
  std::string bytes;
};

Loaded load_for_rewrite(const fs::path& path, std::ios::openmode mode) {
  const auto resolved = common::resolve_nocase(path);
  if (!resolved) return {WriteStatus::cannot_open, {}};
  {
    // Only tests access: opening for in and out fails when the file may not be written, and
    // neither mode used here creates or truncates it. The braces close the probe before the bytes
    // are read.
    std::fstream probe(*resolved, mode | std::ios::binary);
    if (!probe) return {WriteStatus::cannot_open, {}};
  }
  auto bytes = common::read_file(*resolved);
  if (!bytes) return {WriteStatus::read_error, {}};
  // The length check has to come first, because the tag and the version are read from inside the
  // header and the version result is dereferenced untested.
  if (bytes->size() < RAW_HEADER_SIZE) return {WriteStatus::short_header, {}};
  if (bytes->compare(0, 4, "RAWD") != 0) return {WriteStatus::not_rawd, {}};
  if (!is_valid_format(*common::read_u16(common::as_bytes(*bytes), raw_offsets::VERSION))) {
    return {WriteStatus::bad_version, {}};
  }
  return {WriteStatus::done, std::move(*bytes)};
}

// The field must come out exactly width bytes long; any other length would shift what follows and
// break the offsets stored in the file.
void overwrite_text(std::string& bytes, std::size_t offset, std::string_view text, std::size_t width) {
  std::string field;
  put_text(field, text, width);
  bytes.replace(offset, width, field);
}

bool store(const fs::path& path, std::string_view bytes) {
  const auto target = common::resolve_nocase_for_write(path).value_or(path);
  return common::replace_file_atomically(target, bytes).ok();
}

// Drops the fraction and saturates: -3.7 gives -3 and 40000 gives 32767. NaN and the limits are
// dealt with before the cast, since converting an out-of-range double to an integer is undefined.
std::int16_t to_sample(double value) {
  if (std::isnan(value)) return 0;
  const double cut = std::trunc(value);
  if (cut <= -32768.0) return -32768;
  if (cut >= 32767.0) return 32767;
  return static_cast<std::int16_t>(cut);
}

// Cuts the first data block of the channel whose header lies at `at`.
WriteStatus cut_first_block(std::string& bytes, std::size_t at, std::int64_t start, std::int64_t end) {
  const auto file = common::as_bytes(bytes);
  const auto channel = decode_channel_header(file, at);
  if (!channel) return WriteStatus::block_not_fitting;
  if (channel->FIRSTBLOCK == 0) return WriteStatus::done;
  const auto block = decode_data_block_header(file, channel->FIRSTBLOCK);
  if (!block) return WriteStatus::block_not_fitting;
  if (block->BLOCKLENGTH == 0) return WriteStatus::empty_block;
  const std::int64_t divisor = channel->RATEDIVISOR;
  if (divisor == 0 || start < 0 || end < start) return WriteStatus::block_not_fitting;
  // The end sample is included and a sample takes two bytes. With start 100, end 199 and divisor
  // 2, kept is 200, length is 100 + 14 = 114 and offset is 100. Clearing the lowest bit keeps to
  // whole samples: with divisor 8, 200 / 8 = 25 becomes 24.
  const std::int64_t kept = (end - start + 1) * 2;
  const std::int64_t length = ((kept / divisor) & ~std::int64_t{1}) + 14;
  const std::int64_t offset = ((start * 2) / divisor) & ~std::int64_t{1};
  // The cut block must lie inside the old one, so nothing but this block changes.
  if (offset + length > std::int64_t{block->BLOCKLENGTH}) return WriteStatus::block_not_fitting;
  // The new header overwrites the 14 bytes just before the first kept sample, so the samples stay
  // where they are and only the header and FIRSTBLOCK change.
  const std::size_t position = std::size_t{channel->FIRSTBLOCK} + static_cast<std::size_t>(offset);
  if (!common::fits(file, position, DATA_BLOCK_HEADER_SIZE)) return WriteStatus::block_not_fitting;

  // Starting from the old header keeps its link to the next block, so later blocks of the chain
  // remain, uncut.
  DataBlockHeader cut = *block;
  cut.BLOCKLENGTH = static_cast<std::uint32_t>(length);
  std::string head;
  put_data_block_header(head, cut);
  bytes.replace(position, head.size(), head);
  common::poke_u32(bytes, at + channel_offsets::FIRSTBLOCK, static_cast<std::uint32_t>(position));
  return WriteStatus::done;
}

}  // namespace

std::vector<std::string> default_pseudo_sites() { return {"C3-A1", "C4-A2", "P3-A1", "P4-A2"}; }

WriteStatus writeheader(const fs::path& filename, std::string_view id, std::string_view fullname,
                        std::string_view /*proto*/) {
  auto loaded = load_for_rewrite(filename, std::ios::in | std::ios::out);
  if (loaded.status != WriteStatus::done) return loaded.status;
  overwrite_text(loaded.bytes, raw_offsets::CLIENTCODE, id, CLIENTCODE_WIDTH);
  overwrite_text(loaded.bytes, raw_offsets::CLIENTNAME, fullname, CLIENTNAME_WIDTH);
  return store(*common::resolve_nocase(filename), loaded.bytes) ? WriteStatus::done : WriteStatus::cannot_open;
}

WriteStatus MakeRawPartial(const fs::path& newpath, const fs::path& oldpath, std::optional<std::int64_t> start_sample,
                           std::int64_t end_sample) {
  auto loaded = load_for_rewrite(oldpath, std::ios::in);
  if (loaded.status != WriteStatus::done) return loaded.status;
  std::string& copy = loaded.bytes;
  const std::string source = oldpath.string();
  overwrite_text(copy, raw_offsets::CLIENTCODE, "STDYDATAPOOL", CLIENTCODE_WIDTH);
  // A long path loses its beginning, so the file name at its end survives: of 75 characters the
  // first 15 go.
  overwrite_text(copy, raw_offsets::CLIENTNAME, source.size() > 60 ? source.substr(source.size() - 60) : source,
                 CLIENTNAME_WIDTH);

  WriteStatus status = WriteStatus::done;
  if (start_sample) {
    const auto header = decode_raw_header(common::as_bytes(copy));
    for (std::size_t k = 0; k < header->NUMBERCHANNELS; ++k) {
      const auto result = cut_first_block(copy, channel_header_offset(header->VERSION, k), *start_sample, end_sample);
      // A channel that cannot be cut keeps its old block and the copy is still written; the caller
      // gets the last such status. Without a start sample nothing is cut and end_sample is
      // ignored.
      if (result != WriteStatus::done) status = result;
    }
  }
  if (!store(newpath, copy)) return WriteStatus::cannot_open;
  return status;
}

namespace detail {

std::string makecb(std::string_view comment, std::span<const std::string> sites) {
  std::string records;
  auto add = [&](std::uint16_t code, std::string_view text) {
    text = text.substr(0, kMaxRecordText);
    // Text is padded with zeros to an even length of at least 8: "C3-A1" takes 8 bytes, a record
    // of 16, and 11 characters take 12, a record of 20.
    std::size_t field = std::max<std::size_t>(8, text.size() + (text.size() & 1));
    common::put_u16(records, static_cast<std::uint16_t>(8 + field));
    common::put_u16(records, code);
    common::put_u32(records, 0);
    records.append(text);
    records.append(field - text.size(), '\0');
  };
  if (!comment.empty()) add(0xF000, comment);
  for (std::size_t k = 0; k < sites.size(); ++k) add(static_cast<std::uint16_t>(16384 + k), sites[k]);
  std::string block;
  // The size counts the block header as well as the records; the 0 is the link to a next block,
  // which ends the chain here.
  put_control_block_header(block, {static_cast<std::uint32_t>(CONTROL_BLOCK_HEADER_SIZE + records.size()), 0});
  return block + records;
}

std::string reformat(std::optional<double> sf, std::span<const double> dta) {
  std::string block;
  block.reserve(DATA_BLOCK_HEADER_SIZE + 2 * dta.size());
  put_data_block_header(block, {static_cast<std::uint32_t>(DATA_BLOCK_HEADER_SIZE + 2 * dta.size()), 0, 0, 0, 0});
  for (double v : dta) common::put_u16(block, static_cast<std::uint16_t>(to_sample(sf ? v / *sf : v)));
  return block;
}

}  // namespace detail

WriteStatus create_pseudo_file(const fs::path& fname, std::uint16_t rate, std::vector<std::vector<double>>& data,
                               std::string_view comment, const std::vector<std::string>& sites,
                               const std::optional<std::vector<double>>& sf, const PseudoUser& user) {
  // The factor each channel carries.  The channel added to make the count even copies the
  // last one, factor included, so it reads back as that channel does; a channel the
  // caller gave no factor for carries DUMMYSCALEFACTOR and is scaled by it, like every
  // channel when no factors are given at all.
  std::vector<std::optional<double>> factors;
  for (std::size_t k = 0; k < data.size(); ++k)
    factors.push_back(sf && k < sf->size() ? std::optional<double>((*sf)[k]) : std::nullopt);
  // This changes the caller's data: one channel becomes two and three become four. Empty data has
  // an even count, so back() is not called on it.
  if (data.size() % 2 == 1) {
    data.push_back(data.back());
    factors.push_back(factors.back());
  }
  const std::size_t channels = data.size();
  const std::uint16_t version = channels > 2 ? 110 : 106;
  const std::size_t slots = channel_slots(version, channels);
  const std::size_t channel_base = channel_header_offset(version, 0);
  // Format 110 has its extension before the channel headers, while 106 has 24 bytes of it after
  // them, hence the extra 24. The appends below must follow the same layout.
  const std::size_t control =
      version == 110 ? channel_base + CHANNEL_HEADER_SIZE * slots : channel_base + CHANNEL_HEADER_SIZE * slots + 24;
  const std::size_t n = channels ? data[0].size() : 0;
  const std::size_t block_size = DATA_BLOCK_HEADER_SIZE + 2 * n;

  // Taken after the count was made even, so the added channel gets a site only if the caller
  // listed one for it.
  const std::span<const std::string> used_sites(sites.data(), std::min(sites.size(), channels));
  const std::string cb = detail::makecb(comment, used_sites);
  const std::size_t first_data = control + cb.size();

  RawHeader header;
  header.FILETYPE = "RAWD";
  header.VERSION = version;
  header.DATECODE = 733466;  // every synthetic recording starts 28 February 2009, 11:55:34
  header.TIMECODE = 42934;
  header.CLIENTCODE = user.code;
  header.CLIENTNAME = user.name;
  header.MACHINEID = 59999;
  header.CLOCKRATE = rate;
  header.NUMBERCHANNELS = static_cast<std::uint16_t>(channels);
  header.FORMATSTRING = version == 110 ? "CCCCIRI" : "CCIRI";
  header.CONTROLOFFSET = static_cast<std::uint32_t>(control);
  header.BLOCKSIZE = static_cast<std::uint32_t>(block_size);

  ExtensionHeader ext;
  ext.LCODE = 5;
  ext.BSEX = user.sex.empty() ? 0 : static_cast<std::uint8_t>(user.sex[0]);
  ext.JDOB = user.date_of_birth;
  ext.CHANOFFSET = static_cast<std::uint32_t>(FORMAT110_CHANNEL_BASE);

  std::string out;
  out.reserve(first_data + channels * block_size);
  put_raw_header(out, header);
  if (version == 110) put_extension_header(out, ext, FORMAT110_EXTENSION_SIZE);
  for (std::size_t k = 0; k < slots; ++k) {
    // Slots beyond the channels in use are zero-filled, which leaves their FIRSTBLOCK at 0,
    // meaning no data.
    if (k >= channels) {
      out.append(CHANNEL_HEADER_SIZE, '\0');
      continue;
    }
    ChannelHeader ch;
    ch.RATEDIVISOR = 1;
    ch.CHANWORD = 9999;
    ch.SCALEFACTOR = factors[k].value_or(DUMMYSCALEFACTOR);
    ch.FIRSTBLOCK = static_cast<std::uint32_t>(first_data + k * block_size);
    put_channel_header(out, ch);
  }
  if (version == 106) {
    ext.CHANOFFSET = 0;
    put_extension_header(out, ext, 24);
  }
  out += cb;
  for (std::size_t k = 0; k < channels; ++k) {
    const auto values = std::span<const double>(data[k]).first(std::min(n, data[k].size()));
    // Values with a factor of their own are stored undivided; the others are divided by
    // DUMMYSCALEFACTOR, matching the factor in their channel header.
    std::string block = detail::reformat(factors[k] ? std::nullopt : std::optional<double>(DUMMYSCALEFACTOR), values);
    // The first channel sets the length: longer ones are cut, shorter ones padded so that the
    // evenly spaced FIRSTBLOCK offsets hold. The padding is not counted in BLOCKLENGTH: 80 samples
    // against 100 give 174 in a space of 214 bytes.
    block.resize(block_size, '\0');
    out += block;
  }
  return store(fname, out) ? WriteStatus::done : WriteStatus::cannot_open;
}

}  // namespace pravex::rawfile
