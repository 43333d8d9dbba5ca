#include "lang/TranslatorU.h"

#include <fmt/format.h>

#include <cstdint>
#include <vector>

namespace {

// Any address inside this module, so that the library is also searched beside it.
const char moduleMarker = 0;

}  // namespace

TTranslator::TTranslator() {
  try {
    LoadLanguageLibrary();
  } catch (...) {
    FreeLanguageLibrary();
    throw;
  }
}

TTranslator::~TTranslator() { FreeLanguageLibrary(); }

void TTranslator::LoadLanguageLibrary() {
  if (library_) return;
  library_ = TLibrary(LoadLibrary(LibraryName, &moduleMarker));
  if (!library_) throw Exception(fmt::format("Load Library {} Error!", LibraryName));
  gbToBig5_ = reinterpret_cast<TConvertProc>(library_.Symbol("GBtoBIG5"));
  big5ToGb_ = reinterpret_cast<TConvertProc>(library_.Symbol("BIG5toGB"));
  getBig5Data_ = library_.Symbol("GetBIG5Data");
  getGbData_ = library_.Symbol("GetGBData");
  saveOrder_ = library_.Symbol("SaveOrder");
  if (!gbToBig5_ || !big5ToGb_) throw Exception("Get Library Procedure Address Error!");
}

void TTranslator::FreeLanguageLibrary() noexcept {
  if (!library_) return;
  library_.Reset();
  gbToBig5_ = nullptr;
  big5ToGb_ = nullptr;
  getBig5Data_ = nullptr;
  getGbData_ = nullptr;
  saveOrder_ = nullptr;
}

// The library writes at most two bytes per source byte (a one-byte character of one
// code page may take two in the other); the buffer leaves room beyond that.
std::string TTranslator::Call(TConvertProc proc, const std::string& source) {
  std::string input = source.substr(0, source.find('\0'));
  if (input.size() > (INT32_MAX - 16) / 2) throw Exception("Text too long to convert");
  std::vector<char> buffer(input.size() * 2 + 16, '\0');
  proc(input.c_str(), buffer.data(), static_cast<int>(buffer.size()));
  buffer.back() = '\0';
  return std::string(buffer.data());
}

void TTranslator::Big5ToGb(const std::string& source, std::string& result) const {
  result = big5ToGb_ ? Call(big5ToGb_, source) : source;
}

void TTranslator::GbToBig5(const std::string& source, std::string& result) const {
  result = gbToBig5_ ? Call(gbToBig5_, source) : source;
}
