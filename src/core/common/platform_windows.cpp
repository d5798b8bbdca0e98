#include "common/platform.hpp"

#if defined(_WIN32)

#include <windows.h>

#include "common/paths.hpp"

namespace pravex::common::platform {

namespace {

// The system's own text for an error code, without the trailing line break.
std::string system_message(DWORD code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "the file is in use by another program";
    case ERROR_ACCESS_DENIED:
      return "access denied (the file is read-only or in use by another program)";
    default:
      break;
  }
  char* text = nullptr;
  const DWORD n =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n && text ? std::string(text, n) : "Windows error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
  return out;
}

}  // namespace

std::string write_new_file(const fs::path& path, const ByteProducer& produce, const fs::path&, bool) {
  // CREATE_NEW fails on any entry under that name, a link included: nothing is written through one.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return system_message(GetLastError());
  DWORD failure = 0;
  const ByteSink put = [file, &failure](std::string_view piece) {
    const char* p = piece.data();
    std::size_t left = piece.size();
    while (left > 0 && !failure) {
      const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) {
        failure = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        break;
      }
      p += written;
      left -= written;
    }
    return failure == 0;
  };
  std::string not_made;
  try {
    not_made = produce(put);
  } catch (...) {
    // Memory that ran out while the bytes were made: no half-written temporary stays.
    CloseHandle(file);
    DeleteFileW(path.c_str());
    throw;
  }
  if (!failure && not_made.empty() && !FlushFileBuffers(file)) failure = GetLastError();
  CloseHandle(file);
  if (failure || !not_made.empty()) {
    DeleteFileW(path.c_str());
    return failure ? system_message(failure) : not_made;
  }
  return {};
}

// The Windows heap keeps freed blocks for reuse by itself.
void reuse_freed_memory() {}

std::string replace_file(const fs::path& source, const fs::path& target) {
  // MoveFileExW refuses a read-only target with the same code as a locked one; say which.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return "the file is read-only";
  if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return system_message(GetLastError());
  return {};
}

std::string path_limit_problem(const fs::path& path) {
  // "C:\\data\\NUL.txt" opens the null device, not a file: a write there would vanish.
  for (const auto& part : path.relative_path()) {
    const std::string name = name_text(part);
    if (is_reserved_device_name(name)) return "\"" + name + "\" is a name Windows keeps for a device";
  }
  // Without the long-path opt-in of the system, Windows refuses longer paths in some calls
  // and not in others; refusing them here at once keeps a write from failing half-way.
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  const std::size_t length = (ec ? path : full).native().size();
  if (length >= MAX_PATH)
    return "the path has " + std::to_string(length) + " characters, Windows allows " + std::to_string(MAX_PATH - 1);
  return {};
}

fs::path stored_spelling(const fs::path& existing) {
  // Each name is read back from its folder; GetLongPathNameW would keep the given case.
  fs::path stored = existing.root_path();
  for (const auto& part : existing.relative_path()) {
    const std::wstring name = part.native();
    if (name.empty() || name == L"." || name == L"..") {
      stored /= part;
      continue;
    }
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((stored / part).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return existing;
    FindClose(h);
    stored /= found.cFileName;
  }
  return stored;
}

std::string name_text(const fs::path& path) {
  // libstdc++ turns wide names into UTF-8 but narrow ones into wide byte by byte; the
  // suite's texts are ISO 8859-1, so names come back the same way they went in.
  std::string out;
  out.reserve(path.native().size());
  for (wchar_t c : path.native()) out += c < 0x100 ? static_cast<char>(c) : '?';
  return out;
}

std::u16string decode_code_page(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
  return std::u16string(wide.begin(), wide.end());
}

std::string encode_code_page(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide(text.begin(), text.end());
  const int size = static_cast<int>(wide.size());
  // No "best fit" look-alikes where the code page allows turning them off (UTF-8 does not).
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

std::string code_page_characters() { return "the characters of code page " + std::to_string(GetACP()); }

bool is_hidden_entry(const fs::path& entry) {
  const DWORD attributes = GetFileAttributesW(entry.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

unsigned available_cpus() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned n = 0;
    for (; process; process &= process - 1) ++n;
    return n;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors ? info.dwNumberOfProcessors : 1u;
}

}  // namespace pravex::common::platform

#endif
