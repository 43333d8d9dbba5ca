// GB <-> BIG5 from the tables generated from the Linux library, one character at a time:
// the Windows library, where neither iconv nor OpenCC exists. Each source character gives
// exactly what the Linux library gives for it on its own; see Ravodurura.h for where texts
// differ (OpenCC converts words).
#include <cstddef>
#include <cstdint>

#include "Ravodurura.h"
#include "RavodururaTables.h"

#ifdef _WIN32
#define RAVODURURA_EXPORT  // Ravodurura.def lists the exports, undecorated
#else
#define RAVODURURA_EXPORT __attribute__((visibility("default")))
#endif

namespace {

using Ravodurura::TTable;

// Every entry is one whole character of the target, so stopping at the first one that
// does not fit leaves the longest prefix of whole characters, as the Linux library does.
void Convert(const char* source, char* dest, int destSize, const TTable& table) noexcept {
  if (!dest || destSize <= 0) return;
  const size_t room = static_cast<size_t>(destSize) - 1;
  size_t used = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(source ? source : "");
  while (*in) {
    uint16_t entry;
    if (Ravodurura::IsLead(in[0]) && Ravodurura::IsTrail(in[1])) {
      entry = table.Pairs[Ravodurura::PairIndex(in[0], in[1])];
      in += 2;
    } else {
      entry = table.Singles[in[0]];
      in += 1;
    }
    const size_t length = Ravodurura::EntryLength(entry);
    if (used + length > room) break;
    if (length == 2) dest[used++] = static_cast<char>(entry >> 8);
    dest[used++] = static_cast<char>(entry & 0xFF);
  }
  dest[used] = '\0';
}

}  // namespace

extern "C" RAVODURURA_EXPORT void GBtoBIG5(const char* source, char* dest, int destSize) {
  Convert(source, dest, destSize, Ravodurura::kGbToBig5);
}

extern "C" RAVODURURA_EXPORT void BIG5toGB(const char* source, char* dest, int destSize) {
  Convert(source, dest, destSize, Ravodurura::kBig5ToGb);
}
