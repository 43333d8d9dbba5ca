// The SQLite connector of the Windows build, on real database files through the SQLite
// ODBC driver of the host (Wine's odbc32 forwards to it).
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/TempFolder.h"
#include "platform/Paths.h"

namespace {

// Under Wine the driver is a program of the host: it must get the host's path.
TEST(DatabaseDriverPathUnderWine, NamesTheFileAsTheHostDoes) {
  TTempFolder folder("driverpath");
  const std::string file = folder.Write("CO1.db", "x");
  const std::string host = DatabaseDriverPath(file);
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(host.front(), '/') << host;
  EXPECT_EQ(host.find('\\'), std::string::npos) << host;
  EXPECT_TRUE(host.ends_with("/CO1.db")) << host;
  EXPECT_NE(host, file);
}

}  // namespace
