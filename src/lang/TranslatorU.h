// Binding of the GB/BIG5 conversion library "Ravodurura.dll" (Ravodurura.so here).
//
// The library is loaded by its bare name, so it is searched beside the running
// program, then beside this module. Its two conversion entry points have the C
// interface of plugins/Ravodurura/Ravodurura.h:
//
//   void GBtoBIG5(const char* source, char* dest, int destSize);
//   void BIG5toGB(const char* source, char* dest, int destSize);
//
// The caller hands over the source text and the buffer that receives the result and
// reads nothing else back (no status).
#pragma once

#include <string>

#include "platform/Classes.h"
#include "platform/DynLib.h"

class TTranslator : public TObject {
 public:
  using TConvertProc = void (*)(const char* source, char* dest, int destSize);

  // Loads the library. Raises Exception "Load Library Ravodurura.dll Error!" when it
  // cannot be loaded, "Get Library Procedure Address Error!" when GBtoBIG5 or BIG5toGB
  // is missing (the library is freed again on the way out, as a failed construction
  // frees what it made).
  TTranslator();
  ~TTranslator() override;
  TTranslator(const TTranslator&) = delete;
  TTranslator& operator=(const TTranslator&) = delete;
  const char* ClassName() const noexcept override { return "TTranslator"; }

  // Does nothing while the library is loaded.
  void LoadLanguageLibrary();
  void FreeLanguageLibrary() noexcept;

  // The other encoding's text; the source unchanged when the entry point is missing.
  void Big5ToGb(const std::string& source, std::string& result) const;
  void GbToBig5(const std::string& source, std::string& result) const;

  HMODULE Handle() const noexcept { return library_.Handle(); }
  bool HasGetBIG5Data() const noexcept { return getBig5Data_ != nullptr; }
  bool HasGetGBData() const noexcept { return getGbData_ != nullptr; }
  bool HasSaveOrder() const noexcept { return saveOrder_ != nullptr; }

  static constexpr const char* LibraryName = "Ravodurura.dll";

 private:
  static std::string Call(TConvertProc proc, const std::string& source);

  TLibrary library_;
  TConvertProc gbToBig5_ = nullptr;
  TConvertProc big5ToGb_ = nullptr;
  // Looked up and kept; nothing in this system calls them.
  void* getBig5Data_ = nullptr;
  void* getGbData_ = nullptr;
  void* saveOrder_ = nullptr;
};
