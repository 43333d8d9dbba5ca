// baltrove-password: the stored form of a database password, for the server profile's
// "XXXXXX" and "TempPassword" keys.
//
//   baltrove-password            reads a password from standard input, prints its stored form
//   baltrove-password --decode   reads a stored form from standard input and says only
//                                whether it decodes (exit 0) or not (exit 1)
//
// Secrets never come from the command line, where other users can see them; on a
// terminal they are typed without echo. A decoded password is never printed.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "config/BaltroveUtil.h"
#include "platform/Console.h"
#include "platform/SysUtils.h"

namespace {

constexpr int ExitValid = 0;
constexpr int ExitNotValid = 1;
constexpr int ExitUsage = 2;
constexpr int ExitFailure = 3;

void Wipe(std::string& secret) noexcept {
  volatile char* bytes = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) bytes[i] = 0;
  secret.clear();
}

// One line from standard input without its line break; false when there is none.
bool ReadSecretLine(const char* prompt, std::string& line) {
  if (StandardInputIsTerminal()) std::cerr << prompt << std::flush;
  TConsoleEchoOff echoOff;
  if (!std::getline(std::cin, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Writes the line to standard output and makes sure it arrived: a stored password
// lost to a full disk or a closed pipe must not look like success to a script.
bool PrintLine(const std::string& text) {
  errno = 0;
  std::cout << text << '\n' << std::flush;
  if (std::cout) return true;
  const int code = errno;
  std::cerr << "baltrove-password: cannot write to standard output"
            << (code != 0 ? std::string(": ") + std::strerror(code) : std::string()) << '\n';
  return false;
}

int Encode() {
  std::string password;
  if (!ReadSecretLine("Password: ", password)) {
    std::cerr << "baltrove-password: no password on standard input (an empty line stands for the "
                 "empty password)\n";
    return ExitUsage;
  }
  std::string stored;
  EncodePassword(password, stored);
  Wipe(password);
  const bool printed = PrintLine(stored);
  Wipe(stored);
  return printed ? ExitValid : ExitFailure;
}

int CheckStoredForm() {
  std::string line;
  if (!ReadSecretLine("Stored password: ", line)) {
    std::cerr << "baltrove-password: no stored password on standard input\n";
    return ExitUsage;
  }
  // The profile drops blanks around a value, so they do not count here either.
  std::string stored = Trim(line);
  Wipe(line);
  std::string plain;
  const bool valid = TryDecodePassword(stored, plain);
  Wipe(plain);
  if (valid && stored.size() % 2 != 0) std::cerr << "note: odd length, the last digit is ignored\n";
  Wipe(stored);
  if (!PrintLine(valid ? "valid stored password" : "not a valid stored password"))
    return ExitFailure;
  return valid ? ExitValid : ExitNotValid;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Writes a database password in the form the server profile stores it (keys XXXXXX and\n"
      "TempPassword of section [DBE Setting]). The password is read from standard input,\n"
      "without echo on a terminal. The stored form is an obfuscation, not encryption:\n"
      "keep the profile readable by its owner only.",
      "baltrove-password"};
  bool decode = false;
  app.add_flag("--decode", decode,
               "Read a stored form from standard input and say only whether it decodes "
               "(exit 0 valid, 1 not valid)");
  app.set_version_flag("--version", std::string("baltrove-password ") + BALTROVE_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with their own text and exit status 0.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "baltrove-password: " << e.what() << "\nRun with --help for the usage.\n";
    return ExitUsage;
  }
  try {
    return decode ? CheckStoredForm() : Encode();
  } catch (const std::exception& e) {
    std::cerr << "baltrove-password: " << e.what() << '\n';
    return ExitFailure;
  }
}
