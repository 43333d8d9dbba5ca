/*
 * Implements the all-or-nothing buffer helpers on top of each stream's own Read and Write, and a
 * memory stream that keeps its bytes in a vector with a separate position. Read stops at the end
 * of the data, Write grows the vector, and Seek may place the position beyond the end. Files are
 * loaded whole into the vector and saved whole from it.
 */
#include "vcl/Streams.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/FileContent.h"

void TStream::ReadBuffer(void* buffer, size_t count) {
  // A short read raises. For example, asking for 8 bytes with only 5 left raises, yet on a memory
  // stream those 5 are already copied and the position has moved past them.
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // After Seek the position may lie past the end, so available is taken as 0 there instead of a
  // wrapped-around difference.
  size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
  count = std::min(count, available);
  if (count != 0) std::memcpy(buffer, data_.data() + position_, count);
  position_ += count;
  return count;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // Writing past the end extends the vector, and resize fills any gap left by seeking beyond the
  // end with zero bytes.
  if (position_ + count > data_.size()) data_.resize(position_ + count);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = static_cast<int64_t>(position_);
  if (origin == TSeekOrigin::soEnd) base = Size();
  // A target before the start is clamped to 0, while one past the end is kept. For example, with
  // Size 10, Seek(-20, soEnd) gives 0 and Seek(5, soEnd) gives 15.
  position_ = static_cast<size_t>(std::max<int64_t>(0, base + offset));
  return static_cast<int64_t>(position_);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  std::string content;
  if (int error = ReadFileContent(fileName, content); error != 0) {
    throw EInOutError(error,
                      fmt::format("Cannot open file \"{}\". {}", fileName, std::strerror(error)));
  }
  data_.assign(content.begin(), content.end());
  position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(data_.data()),
               static_cast<std::streamsize>(data_.size()));
  if (!file) {
    int error = errno != 0 ? errno : EIO;
    throw EInOutError(error,
                      fmt::format("Cannot create file \"{}\". {}", fileName, std::strerror(error)));
  }
}
