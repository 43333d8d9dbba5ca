/*
 * Reads a form file whole, parses it as binary or text by its bytes, and can write the result back
 * as a binary stream.
 */
#include "FormFile.h"

std::string ReadFormFileBytes(const std::string& fileName) {
  TMemoryStream stream;
  stream.LoadFromFile(fileName);
  return stream.AsString();
}

TFormObject ReadFormFile(const std::string& fileName) {
  std::string bytes = ReadFormFileBytes(fileName);
  if (IsBinaryFormStream(bytes)) {
    TMemoryStream stream(bytes);
    return ReadFormObject(stream);
  }
  return ParseFormText(bytes);
}

TMemoryStream BinaryFormStream(const std::string& fileName) {
  TMemoryStream stream;
  WriteFormObject(stream, ReadFormFile(fileName));
  stream.SetPosition(0);
  return stream;
}
