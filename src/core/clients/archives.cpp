/*
 * Lists zipped clients from their record files and turns a chosen line back into a client code.
 * ArchiveClientLines passes each zip file it finds to ReadArchiveClient, which reads the record
 * member into memory and parses it; an archive that fails at any step is skipped without a
 * message. ArchiveChoice sees just the text of a line and opens no archive, so the code must stay
 * the first word of the line.
 */
#include "clients/archives.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "clients/list_lines.hpp"
#include "clients/masking.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"

namespace pravex::clients {

namespace {

// A record file is a few hundred bytes; anything far larger is not one, and reading it
// whole would let a hostile archive claim any amount of memory.
constexpr zip_uint64_t kMaxRecordBytes = 1 << 20;

struct ZipCloser {
  // Discarding closes the archive without writing anything back, which suits one opened read-only.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string read_member(zip_t* archive, const std::string& name) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // libzip fills the size field only when its flag is set in stat.valid, so the flag is tested
  // before the size is used.
  if (zip_stat(archive, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return {};
  if (stat.size == 0 || stat.size > kMaxRecordBytes) return {};
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive, name.c_str(), 0));
  if (!file) return {};
  std::string text(static_cast<std::size_t>(stat.size), '\0');
  std::size_t got = 0;
  // zip_fread may deliver less than was asked for, so reading goes on until the announced size is
  // reached, the data ends or an error comes.
  while (got < text.size()) {
    const zip_int64_t n = zip_fread(file.get(), text.data() + got, text.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != text.size()) return {};  // a damaged member is no record
  return text;
}

}  // namespace

std::optional<config::ConfigDict> ReadArchiveClient(const std::filesystem::path& archive) {
  // The archive library opens the path as it is; a FIFO would keep it waiting for ever.
  std::error_code kind_ec;
  if (!std::filesystem::is_regular_file(archive, kind_ec)) return std::nullopt;
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open(archive.string().c_str(), ZIP_RDONLY, &error));
  if (!zip) return std::nullopt;
  std::string stem = archive.filename().string();
  // Drops the last four characters unchecked: "OLDCLIENT.zip" gives "OLDCLIENT", and the member
  // sought is "OLDCLIENT/client.".
  stem = stem.size() >= 4 ? stem.substr(0, stem.size() - 4) : std::string();
  std::string text = read_member(zip.get(), stem + "/client.");
  // An empty result also stands for an oversized or damaged first member, so the second spelling
  // is tried then too.
  if (text.empty()) text = read_member(zip.get(), stem + "/CLIENT.");
  if (text.empty()) return std::nullopt;
  auto loaded = config::LoadConfigString(text);
  if (!loaded) return std::nullopt;
  const auto* code = loaded->find("client.clientid");
  if (!code || !common::is_plain_name(*code)) return std::nullopt;
  return std::move(*loaded.config);
}

std::vector<ArchiveLine> ArchiveClientLines(const std::filesystem::path& archives, std::string_view mode,
                                            const Busy* busy) {
  BusyScope scope(busy, kBusyClients);
  auto paths = common::list_matching(archives, "*.zip", common::EntryKind::files);
  // With the stable sort below, lines that compare equal stay in path order.
  std::sort(paths.begin(), paths.end());
  std::vector<ArchiveLine> lines;
  for (const auto& path : paths) {
    scope.step(path.filename().string());
    const auto client = ReadArchiveClient(path);
    if (!client) continue;
    // The pointer is not null here: ReadArchiveClient returns no record without this key.
    const std::string& code = *client->find("client.clientid");
    std::string line = code;
    // A code of 9 characters gets 23 blanks; one of 32 or more is kept whole.
    if (line.size() < 32) line.append(32 - line.size(), ' ');
    line += "  ";
    line += HIPAA(*client, mode);
    lines.push_back({std::move(line), code, path});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ArchiveLine& a, const ArchiveLine& b) { return detail::igsort(a.line, b.line) < 0; });
  return lines;
}

std::optional<config::ConfigDict> ArchiveChoice(std::string_view line) {
  const auto start = line.find_first_not_of(" \t\r\n\f\v");
  if (start == std::string_view::npos) return std::nullopt;
  const auto end = line.find_first_of(" \t\r\n\f\v", start);
  const auto code = line.substr(start, end == std::string_view::npos ? end : end - start);
  if (!common::is_plain_name(code)) return std::nullopt;
  config::ConfigDict result;
  result.set("client.clientid", std::string(code));
  return result;
}

}  // namespace pravex::clients
