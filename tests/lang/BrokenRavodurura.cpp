// A conversion library that lacks "BIG5toGB", as a damaged installation would ship it.
#include <cstring>

extern "C" __attribute__((visibility("default"))) void GBtoBIG5(const char* source, char* dest,
                                                                int destSize) {
  if (!dest || destSize <= 0) return;
  std::strncpy(dest, source ? source : "", static_cast<size_t>(destSize) - 1);
  dest[destSize - 1] = '\0';
}
