// Form streams from anywhere: the reader must raise its stream errors, never crash,
// and a stream that reads must convert to text and back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/Aligrid.h"
#include "vcl/FormStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    TMemoryStream stream(bytes);
    std::unique_ptr<TComponent> root = ReadComponentFromStream(stream);
  } catch (const Exception&) {
  }
  try {
    TMemoryStream stream(bytes);
    TFormObject object = ReadFormObject(stream);
    std::string text = FormObjectToText(object);
    TMemoryStream binary;
    ObjectTextToBinary(text, binary);
  } catch (const Exception&) {
  }
  try {
    TFormObject object = ParseFormText(bytes);
    TMemoryStream binary;
    WriteFormObject(binary, object);
  } catch (const Exception&) {
  }
  return 0;
}
