// The clipboard, held in the process: what one control copies, another pastes.
#pragma once

#include <string>

class TClipboard {
 public:
  bool HasText() const noexcept { return hasText_; }
  const std::string& AsText() const noexcept { return text_; }
  void SetAsText(const std::string& text) {
    text_ = text;
    hasText_ = true;
  }
  void Clear() noexcept {
    text_.clear();
    hasText_ = false;
  }

 private:
  std::string text_;
  bool hasText_ = false;
};

// The process's clipboard.
TClipboard& Clipboard();
