/*
 * Collects log lines, each ended by CR LF, in blocks with reserved room. Text joins the blocks,
 * and SaveToFile hands them to be written.
 */
#include "batch/LogLines.h"

#include "platform/Classes.h"

void TLogLines::Add(std::string_view line) {
  const size_t needed = line.size() + 2;
  if (blocks_.empty() || blocks_.back().size() + needed > blocks_.back().capacity()) {
    blocks_.emplace_back();
    // A line larger than BlockSize gets a block sized to fit it.
    blocks_.back().reserve(needed > BlockSize ? needed : BlockSize);
  }
  std::string& block = blocks_.back();
  block.append(line);
  block.append("\r\n");
  ++count_;
}

std::string TLogLines::Text() const {
  std::string text;
  for (const std::string& block : blocks_) text += block;
  return text;
}

void TLogLines::SaveToFile(const std::string& fileName) const { SaveTextToFile(fileName, blocks_); }
