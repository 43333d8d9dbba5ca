// Byte streams, as the platform's classes have them: a stream reads and writes at its
// position; a memory stream holds its bytes in memory and can be filled from or saved
// to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SysUtils.h"

BALTROVE_EXCEPTION(EStreamError, Exception);
// Form streams: a stream that is not what the reader expects, or cannot be written.
BALTROVE_EXCEPTION(EFilerError, EStreamError);
BALTROVE_EXCEPTION(EReadError, EFilerError);
BALTROVE_EXCEPTION(EWriteError, EFilerError);
// A form names a class that the program does not know.
BALTROVE_EXCEPTION(EClassNotFound, EFilerError);

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Read and Write move as many bytes as they can and return that count.
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual size_t Write(const void* buffer, size_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size() const = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  int64_t Remaining() { return Size() - Position(); }
  // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, size_t count);
  void WriteBuffer(const void* buffer, size_t count);
  void WriteText(std::string_view text) { WriteBuffer(text.data(), text.size()); }
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
  explicit TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }

  const std::vector<uint8_t>& Bytes() const noexcept { return data_; }
  std::string AsString() const { return std::string(data_.begin(), data_.end()); }
  void Clear() noexcept {
    data_.clear();
    position_ = 0;
  }
  // Failures raise EInOutError naming the file.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

 private:
  std::vector<uint8_t> data_;
  size_t position_ = 0;
};
