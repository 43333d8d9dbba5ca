// Hiding a password in the texts of the ODBC driver's errors: whole values only.
#include <gtest/gtest.h>

#include <string>

#include "db/drivers/odbc/ODBCText.h"

TEST(HidePassword, ReplacesWholeValuesOnly) {
  struct TCase {
    const char* Password;
    const char* Message;
    const char* Hidden;
  };
  const TCase cases[] = {
      // A short password leaves the words that merely hold its letters alone.
      {"a", "database unavailable at startup", "database unavailable at startup"},
      {"a", "Login failed (password 'a')", "Login failed (password '****')"},
      {"a", "PWD=a;UID=alice", "PWD=****;UID=alice"},
      {"secret", "secretary and secrets stay; secret goes",
       "secretary and secrets stay; **** goes"},
      {"s3cr3t", "connect \"s3cr3t\" failed", "connect \"****\" failed"},
      // Connection strings: the value of PWD and PASSWORD, whatever it holds.
      {"pw", "DRIVER={X};pwd=pw;UID=u", "DRIVER={X};pwd=****;UID=u"},
      {"", "DRIVER={X};PWD=other;UID=u", "DRIVER={X};PWD=****;UID=u"},
      {"x", "PWD = {a;b}} c} ; uid=x1", "PWD = **** ; uid=x1"},
      {"secret", "Password=secret failed", "Password=**** failed"},
      {"p w", "PWD=p w;SERVER=a", "PWD=****;SERVER=a"},
      {"pw;x}y", "PWD={pw;x}}y};SERVER=a", "PWD=****;SERVER=a"},
      {"pw;x}y", "echo pw%3Bx%7Dy and pw%3bx%7dy", "echo **** and ****"},
      // Words that only look like the keys are no attributes.
      {"ab", "PASSWORDS=ab1 MYPWD=ab2", "PASSWORDS=ab1 MYPWD=ab2"},
      {"", "nothing to hide", "nothing to hide"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(HidePassword(c.Message, c.Password), c.Hidden) << "password '" << c.Password << "'";
  }
}
