// GB <-> BIG5 through UTF-8: iconv for the code pages, OpenCC for the characters.
#include "Ravodurura.h"

#include <errno.h>
#include <iconv.h>
#include <opencc.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace {

constexpr const char* kGbName = "CP936";
constexpr const char* kBig5Name = "CP950";

#ifndef RAVODURURA_OPENCC_DIR
#define RAVODURURA_OPENCC_DIR "/usr/share/opencc/"
#endif

struct TIconvCloser {
  void operator()(void* cd) const noexcept { iconv_close(static_cast<iconv_t>(cd)); }
};
using TIconvPtr = std::unique_ptr<void, TIconvCloser>;

// Converts between encodings; characters the target lacks and bytes that are not valid
// in the source each become one '?'.
std::string Recode(std::string_view text, const char* from, const char* to) {
  iconv_t raw = iconv_open(to, from);
  if (raw == reinterpret_cast<iconv_t>(-1)) return std::string(text.size(), '?');
  TIconvPtr cd(raw);
  std::string out;
  out.reserve(text.size() * 2);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(raw, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (result != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (errno == EILSEQ) {
      // Unmappable in the target, or invalid in the source: skip one character of the
      // source (one byte, or a whole two-byte or UTF-8 sequence when it is one).
      size_t skip = 1;
      auto lead = static_cast<unsigned char>(*in);
      if (std::strcmp(from, "UTF-8") == 0) {
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      } else if (lead >= 0x81 && lead <= 0xFE && inLeft >= 2) {
        // A lead byte with a byte that could trail it: one broken character of two bytes.
        auto trail = static_cast<unsigned char>(in[1]);
        if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) skip = 2;
      }
      skip = std::min(skip, inLeft);
      in += skip;
      inLeft -= skip;
    } else {  // EINVAL: an incomplete sequence at the end
      in += inLeft;
      inLeft = 0;
    }
    out += '?';
    iconv(raw, nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(raw, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
  return out;
}

// One OpenCC converter per direction, opened on first use and kept; OpenCC converters
// may be used from several threads.
class TCharacterMap {
 public:
  explicit TCharacterMap(const char* config) {
    std::string path = std::string(RAVODURURA_OPENCC_DIR) + config;
    handle_ = opencc_open(path.c_str());
    if (handle_ == reinterpret_cast<opencc_t>(-1)) handle_ = opencc_open(config);
  }
  ~TCharacterMap() {
    if (Valid()) opencc_close(handle_);
  }
  TCharacterMap(const TCharacterMap&) = delete;
  TCharacterMap& operator=(const TCharacterMap&) = delete;

  // Without the OpenCC data the code pages are still converted, character for character.
  std::string Convert(const std::string& utf8) const {
    if (!Valid() || utf8.empty()) return utf8;
    char* converted = opencc_convert_utf8(handle_, utf8.data(), utf8.size());
    if (!converted) return utf8;
    std::string result(converted);
    opencc_convert_utf8_free(converted);
    return result;
  }

 private:
  bool Valid() const noexcept { return handle_ != reinterpret_cast<opencc_t>(-1); }
  opencc_t handle_;
};

const TCharacterMap& ToTraditional() {
  static const TCharacterMap map("s2tw.json");
  return map;
}

const TCharacterMap& ToSimplified() {
  static const TCharacterMap map("tw2s.json");
  return map;
}

// Length of the longest prefix of whole characters of a double-byte code page text
// that fits in `limit` bytes.
size_t WholeCharacters(const std::string& text, size_t limit) {
  size_t length = 0;
  while (length < text.size()) {
    size_t next = length + (static_cast<unsigned char>(text[length]) >= 0x81 ? 2 : 1);
    if (next > limit || next > text.size()) break;
    length = next;
  }
  return length;
}

void Deliver(const std::string& result, char* dest, int destSize) {
  if (!dest || destSize <= 0) return;
  size_t length = WholeCharacters(result, static_cast<size_t>(destSize) - 1);
  std::memcpy(dest, result.data(), length);
  dest[length] = '\0';
}

void Convert(const char* source, char* dest, int destSize, const char* from, const char* to,
             const TCharacterMap& map) {
  try {
    std::string_view text = source ? std::string_view(source) : std::string_view();
    Deliver(Recode(map.Convert(Recode(text, from, "UTF-8")), "UTF-8", to), dest, destSize);
  } catch (...) {
    // Nothing may cross the C boundary; an empty result says nothing was converted.
    if (dest && destSize > 0) dest[0] = '\0';
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void GBtoBIG5(const char* source, char* dest,
                                                                int destSize) {
  Convert(source, dest, destSize, kGbName, kBig5Name, ToTraditional());
}

extern "C" __attribute__((visibility("default"))) void BIG5toGB(const char* source, char* dest,
                                                                int destSize) {
  Convert(source, dest, destSize, kBig5Name, kGbName, ToSimplified());
}
