// Stored-password encoding and the daily alert file.
//
// The alert file collects failures that the system handles without telling anybody:
// one file per day, <base>/Log/Alert_TORVAGenerator_YYYYMMDD.log, shared by every
// process that uses the same base folder. Each line is "[date time] text" + CR LF.
//
//   std::string stored;
//   EncodePassword("abc", stored);     // "B0986C"
//   std::string plain;
//   DecodePassword(stored, plain);     // "abc"
#pragma once

#include <exception>
#include <string>

// The text the decoder yields for a stored form that is not valid.
inline constexpr const char* PasswordErrorText = "ZV_Say_Password_Error";
// Stands for the empty password, so that a stored password is never an empty text.
inline constexpr const char* EmptyPasswordSentinel = "ZV_Say_NoPassWord_ThePassWordIsEmpty";

// The folder under which the alert file's "Log" folder lies: the registry's ClientPath,
// else its ServerPath, else the temporary folder, else "/tmp". Never empty, never raises.
void GetBaltrovePath(std::string& path) noexcept;

// Today's alert file name, worked out as each line does.
std::string AlertFileName();

// Appends one time-stamped line to today's alert file, creating the folder and file
// when missing. The line goes out in a single append, so lines of processes writing at
// the same moment never mix. False when the line could not be written; never raises.
bool WriteAlert(const std::string& text) noexcept;

// Writes a report block for an exception: a dash line naming `where`, then, when E is
// given, the exception's error lines and their count, then the programmer's message
// when it is not blank. E may be null. Best effort: never raises.
void WriteErrorReport(const std::exception* E, const std::string& where,
                      const std::string& programmerMessage) noexcept;

// The stored form of a password: two upper-case hexadecimal digits per byte, the byte
// at position i (from 1) rotated right by i mod 8 bits. The empty password is stored as
// the encoding of EmptyPasswordSentinel. Obfuscation shared with peers, not encryption.
void EncodePassword(const std::string& plain, std::string& encoded);

// Decodes a stored form: hexadecimal digits in either case; a single digit left over at
// the end is ignored. False, with `plain` cleared, when a pair is not two hexadecimal
// digits. Writes nothing anywhere.
bool TryDecodePassword(const std::string& encoded, std::string& plain) noexcept;

// Decodes as TryDecodePassword does; a stored form that is not valid yields
// PasswordErrorText and writes a report to the alert file (never the password).
// Never raises.
void DecodePassword(const std::string& encoded, std::string& plain) noexcept;
