/*
 * Turns a row identifier's text into a key whose byte order follows the engine's order of
 * identifiers. Each known form becomes fixed-width digits, so comparing keys as strings compares
 * the identifiers. Text that does not fit its form, and forms of unknown order, give the empty
 * key.
 */
#include "db/RowId.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

namespace {

std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t most) {
  // At most 19 digits are accepted, so the value cannot overflow 64 bits before the range check.
  // Leading zeros count toward that length, and signs are rejected by the digit test.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > most) return std::nullopt;
  return value;
}

// "(block,offset)": a 32-bit block number and a 16-bit line pointer.
std::string TupleIdKey(std::string_view text) {
  if (text.size() < 5 || text.front() != '(' || text.back() != ')') return {};
  text = text.substr(1, text.size() - 2);
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {};
  const auto block = WholeNumber(text.substr(0, comma), UINT32_MAX);
  const auto offset = WholeNumber(text.substr(comma + 1), UINT16_MAX);
  if (!block || !offset) return {};
  // Zero-padding to the widths of UINT32_MAX (10 digits) and UINT16_MAX (5 digits) makes string
  // order compare the block first, then the offset: "(12,3)" becomes "000000001200003".
  return fmt::format("{:010}{:05}", *block, *offset);
}

// Oracle's base-64 digits, in the order of their values.
int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
  if (c >= '0' && c <= '9') return 52 + (c - '0');
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// OOOOOOFFFBBBBBBRRR: fixed-width fields, most significant digit first, so the digits'
// values compared one by one give the ROWIDs' order.
std::string ExtendedRowIdKey(std::string_view text) {
  if (text.size() != 18) return {};
  std::string key;
  for (char c : text) {
    const int digit = Base64Digit(c);
    if (digit < 0) return {};
    // Digit values 0 to 63 map to the bytes '0' through 'o', which rise with the value, so the key
    // keeps the order of the 18 digits in one byte each.
    key += static_cast<char>('0' + digit);
  }
  return key;
}

}  // namespace

bool TRowId::IsEngineRowId() const noexcept {
  return Form == TRowIdForm::WholeNumber || Form == TRowIdForm::TupleId ||
         Form == TRowIdForm::OracleRowId;
}

std::string TRowId::OrderKey(std::string_view rowId) const { return RowIdOrderKey(Form, rowId); }

std::string RowIdOrderKey(TRowIdForm form, std::string_view rowId) {
  switch (form) {
    case TRowIdForm::WholeNumber: {
      const auto number = WholeNumber(rowId, INT64_MAX);
      // Padded to 19 digits, the width of INT64_MAX, so "42" becomes seventeen zeros followed by
      // 42 and shorter numbers sort first.
      return number ? fmt::format("{:019}", *number) : std::string();
    }
    case TRowIdForm::TupleId:
      return TupleIdKey(rowId);
    case TRowIdForm::OracleRowId:
      return ExtendedRowIdKey(rowId);
    case TRowIdForm::None:
    case TRowIdForm::Own:
      break;
  }
  return {};
}
