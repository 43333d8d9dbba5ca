// The parts of the code-page unit that are the same on every platform: the names the
// converters know code pages by, and the built-in texts in GB bytes.
#include <map>
#include <mutex>
#include <shared_mutex>

#include "platform/CodePage.h"

std::string CodePageName(unsigned codePage) {
  switch (codePage) {
    case 936:
      return "CP936";
    case 950:
      return "BIG5";
    case 65001:
      return "UTF-8";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 20127:
      return "ASCII";
    case 20936:
      return "GB2312";
    case 54936:
      return "GB18030";
    case 28591:
      return "ISO-8859-1";
    default:
      break;
  }
  if (codePage >= 28592 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

const std::string& GB(const char* utf8) {
  static std::shared_mutex lock;
  static std::map<std::string, std::string, std::less<>> converted;
  const std::string_view key(utf8 ? utf8 : "");
  {
    std::shared_lock<std::shared_mutex> reading(lock);
    if (auto found = converted.find(key); found != converted.end()) return found->second;
  }
  std::string bytes = ConvertCodePage(key, 65001, 936);
  std::unique_lock<std::shared_mutex> writing(lock);
  return converted.try_emplace(std::string(key), std::move(bytes)).first->second;
}
