/*
 * Writes a registry export with the server folder and alias file and, when asked, InprocServer32
 * entries for three ProgIDs that all point at the sample back-end plugin. It then sets
 * BALTROVE_REGISTRY to that file. The constructor keeps the variable's earlier value so the
 * destructor can put it back, or remove the variable if it had none.
 */
#include "CompanyRegistry.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "platform/Paths.h"

TCompanyRegistry::TCompanyRegistry(std::string file, const std::string& serverFolder,
                                   const std::string& aliasFile, bool registerBackends)
    : file_(std::move(file)), backends_(registerBackends) {
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n\"ServerPath\"=\"" +
      serverFolder +
      "\"\r\n\"ProfileType\"=\"0\"\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess]\r\n\"AliasFile\"=\"" +
      aliasFile + "\"\r\n";
  if (backends_) {
    // Tests and plugins are built into one folder.
    const char* bin = getenv("BALTROVE_BIN_DIR");
    // BALTROVE_BIN_DIR, when set, overrides the executable's own folder. ExecutableFolder already
    // ends in a delimiter, so only the variable needs "/" added.
    const std::string plugin =
        (bin ? std::string(bin) + "/" : ExecutableFolder()) + "SampleBackends.so";
    for (const char* progId : {"CounterS.Class1", "TransManager.TxnManager", "ValidatorS.Class1"})
      text += std::string("\r\n[HKEY_CLASSES_ROOT\\") + progId + "\\InprocServer32]\r\n@=\"" +
              plugin + "\"\r\n";
  }
  // The file is written in binary mode so the CR LF line ends reach the file unchanged.
  std::ofstream out(file_, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file_);
  out.close();
  // This is recorded before the overwrite below, because setenv would lose the earlier value.
  if (const char* previous = getenv("BALTROVE_REGISTRY")) {
    hadPrevious_ = true;
    previous_ = previous;
  }
  setenv("BALTROVE_REGISTRY", file_.c_str(), 1);
}

TCompanyRegistry::~TCompanyRegistry() {
  if (hadPrevious_)
    setenv("BALTROVE_REGISTRY", previous_.c_str(), 1);
  else
    unsetenv("BALTROVE_REGISTRY");
}
