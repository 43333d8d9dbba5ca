// The character tables of the table-driven conversion library (the Windows one),
// generated from the Linux library by MakeRavodururaTables.cpp into RavodururaTables.cpp.
//
// One table per direction; each entry holds what the Linux library gives for one source
// character on its own: either one byte (entries up to 0xFF: ASCII, '?' for a character
// the target lacks or bytes that are not valid, the euro sign's 0x80 in GB) or one
// two-byte character (high byte first). A source character is a single byte, or a lead
// byte 0x81-0xFE followed by a trail byte 0x40-0xFE other than 0x7F; a lead byte followed
// by anything else stands alone. Both code pages share those ranges, and so does the Linux
// library's rule for skipping a broken character, which is what lets one layout serve both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ravodurura {

constexpr unsigned kLeadFirst = 0x81;
constexpr unsigned kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFE;
constexpr unsigned kTrailGap = 0x7F;
constexpr size_t kLeadCount = kLeadLast - kLeadFirst + 1;
constexpr size_t kTrailCount = kTrailLast - kTrailFirst;  // without the gap
constexpr size_t kPairCount = kLeadCount * kTrailCount;

constexpr bool IsLead(unsigned char byte) noexcept {
  return byte >= kLeadFirst && byte <= kLeadLast;
}
constexpr bool IsTrail(unsigned char byte) noexcept {
  return byte >= kTrailFirst && byte <= kTrailLast && byte != kTrailGap;
}
// Position of a lead and trail byte in TTable::Pairs.
constexpr size_t PairIndex(unsigned char lead, unsigned char trail) noexcept {
  return (lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst) - (trail > kTrailGap ? 1u : 0u);
}

struct TTable {
  uint16_t Singles[256];  // a byte that is a character by itself; [0] is the terminator
  uint16_t Pairs[kPairCount];
};

// Length in bytes of the text an entry stands for.
constexpr size_t EntryLength(uint16_t entry) noexcept { return entry > 0xFF ? 2 : 1; }

extern const TTable kGbToBig5;
extern const TTable kBig5ToGb;

}  // namespace Ravodurura
