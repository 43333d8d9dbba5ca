// Whole-file reading shared by the platform's readers.
#pragma once

#include <string>

// Reads the whole file into text. Returns 0, or the errno of the failure (a folder
// gives EISDIR); never raises for an unreadable file.
int ReadFileContent(const std::string& fileName, std::string& text);
