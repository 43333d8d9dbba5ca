// Keeps the fuzzers' alert files in a private temporary folder: a registry file naming
// that folder as the client folder is put in place through BALTROVE_REGISTRY.
#pragma once

#include <string>

// Sets the folder up on first use and returns it (ending in '/').
const std::string& FuzzAlertFolder();
// Drops the alert files written so far, so that long runs do not fill the disk.
void TrimFuzzAlertFiles();
