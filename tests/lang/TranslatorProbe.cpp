// Runs the language layer in a process of its own, from a folder the test chooses, so
// that the conversion library found beside it is the one the test put there (or none).
//
//   lang_translator_probe translator   constructs a TTranslator
//   lang_translator_probe form         constructs a TZVForm (reads BALTROVE_REGISTRY)
//
// Prints "OK" and what it saw, or the exception's message; exit code 0 either way.
#include <link.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "lang/TranslatorU.h"
#include "lang/ZVForm.h"

namespace {

bool LibraryLoaded() {
  bool found = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "Ravodurura.so"))
          *static_cast<bool*>(data) = true;
        return 0;
      },
      &found);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "translator";
  try {
    if (mode == "translator") {
      TTranslator translator;
      std::printf("OK loaded=%d\n", LibraryLoaded() ? 1 : 0);
    } else {
      TZVForm form(nullptr);
      form.ConvertOnce();
      std::printf("OK kind=%d loaded=%d\n", form.FormConvertKind(), LibraryLoaded() ? 1 : 0);
    }
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
  }
  return 0;
}
