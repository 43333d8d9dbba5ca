/*
 * Checks TStringList line handling, name=value access, change signalling and file round trips,
 * then TComponent ownership. Owned components are freed with their owner, are removed from it when
 * deleted earlier, and are detached before they are freed. Small subclasses record what happens:
 * TCountingList counts Changed calls, TTracked logs its name as it is destroyed, and TStateProbe
 * notes whether its owner was already cleared. The file tests work in a TTempFolder and expect
 * EInOutError to carry the path and an errno value.
 */
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fixtures/TempFolder.h"

namespace {

class TCountingList : public TStringList {
 public:
  int Changes = 0;

 protected:
  // Called once per modifying operation, so Changes counts operations, not the lines they touch.
  void Changed() override { ++Changes; }
};

}  // namespace

TEST(StringList, TextJoinsWithCrLf) {
  TStringList list;
  list.Add("a");
  list.Add("");
  list.Add("c");
  // Every line ends with CR LF, the empty line and the last line included.
  EXPECT_EQ(list.Text(), "a\r\n\r\nc\r\n");
}

struct TSplitCase {
  const char* text;
  std::vector<std::string> lines;
};

class SetTextCases : public testing::TestWithParam<TSplitCase> {};

TEST_P(SetTextCases, SplitsAtEveryLineBreakKind) {
  TStringList list;
  // The line added here must be gone after SetText, so SetText replaces the list rather than
  // appending to it.
  list.Add("old");
  list.SetText(GetParam().text);
  EXPECT_EQ(list.Lines(), GetParam().lines);
}

// A break is CR LF, a lone LF or a lone CR, and a break at the very end adds no empty line. So
// "\n\n" gives two empty lines, and "a\n\rb" gives three lines because LF followed by CR is two
// breaks.
INSTANTIATE_TEST_SUITE_P(
    StringList, SetTextCases,
    testing::Values(TSplitCase{"", {}}, TSplitCase{"a", {"a"}}, TSplitCase{"a\r\nb", {"a", "b"}},
                    TSplitCase{"a\nb\n", {"a", "b"}}, TSplitCase{"a\rb\r\n", {"a", "b"}},
                    TSplitCase{"a\r\n\r\nb", {"a", "", "b"}}, TSplitCase{"\n\n", {"", ""}},
                    TSplitCase{"a\n\rb", {"a", "", "b"}}));

TEST(StringList, IndexErrorsRaiseWithTheIndex) {
  TStringList list;
  list.Add("x");
  EXPECT_THROW(list[1], EStringListError);
  EXPECT_THROW(list[-1], EStringListError);
  EXPECT_THROW(list.Delete(1), EStringListError);
  EXPECT_THROW(list.Put(2, "y"), EStringListError);
  EXPECT_THROW(list.Insert(3, "y"), EStringListError);
  // The message carries the offending index. Insert accepts an index equal to Count, as the later
  // Insert(1, "end") shows.
  try {
    (void)list[5];
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
  list.Insert(1, "end");
  list.Insert(0, "start");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"start", "x", "end"}));
}

TEST(StringList, NameValuePairsMatchWithoutCaseFirstWins) {
  TStringList list;
  // The lines are indices 0 to 5. A line without "=" has an empty name and value, the value starts
  // after the first "=", and of two names that differ only in case the first one wins.
  list.SetText("plain line\nUser=alice\nuser=bob\nEmpty=\n=novalue\nPath=a=b");
  EXPECT_EQ(list.Values("USER"), "alice");
  EXPECT_EQ(list.IndexOfName("user"), 1);
  EXPECT_EQ(list.Values("path"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("plain line"), -1);
  EXPECT_EQ(list.Name(0), "");
  EXPECT_EQ(list.ValueFromIndex(0), "");
  EXPECT_EQ(list.Name(5), "Path");
  EXPECT_EQ(list.IndexOfName("Empty"), 3);
}

TEST(StringList, SetValueReplacesAddsAndDeletes) {
  TStringList list;
  list.SetValue("A", "1");
  list.SetValue("B", "2");
  // Replacing keeps the line's position, so "a=3" stays ahead of "B=2".
  list.SetValue("a", "3");  // the line takes the name as given, as the platform does
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a=3", "B=2"}));
  // An empty value deletes the line, and for a name that is not present it adds nothing.
  list.SetValue("b", "");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a=3"}));
  list.SetValue("missing", "");
  EXPECT_EQ(list.Count(), 1);
}

TEST(StringList, IndexOfIgnoresCase) {
  TStringList list;
  list.SetText("Alpha\nbeta");
  EXPECT_EQ(list.IndexOf("BETA"), 1);
  EXPECT_EQ(list.IndexOf("gamma"), -1);
}

TEST(StringList, EveryChangeIsSignalled) {
  TCountingList list;
  list.Add("a");
  list.Insert(0, "b");
  list.Put(0, "c");
  list.Delete(0);
  list.SetText("x\ny");
  list.SetValue("k", "v");
  list.Clear();
  // Seven operations give seven signals: SetText and Clear count once each, however many lines
  // they touch.
  EXPECT_EQ(list.Changes, 7);
  TStringList other;
  other.Add("z");
  list.Assign(other);
  EXPECT_EQ(list.Changes, 8);
  EXPECT_EQ(list.Text(), "z\r\n");
}

TEST(StringList, SavesAndLoadsFiles) {
  TTempFolder folder;
  TStringList list;
  list.SetText("first\nsecond");
  list.SaveToFile(folder.File("list.txt"));
  // Saving writes CR LF after every line, the last one included.
  EXPECT_EQ(TTempFolder::Read(folder.File("list.txt")), "first\r\nsecond\r\n");
  TStringList loaded;
  loaded.LoadFromFile(folder.File("list.txt"));
  EXPECT_EQ(loaded.Lines(), list.Lines());
}

TEST(StringList, FileErrorsNameTheFile) {
  TTempFolder folder;
  TStringList list;
  std::string missing = folder.File("no/such/folder/list.txt");
  try {
    list.SaveToFile(missing);
    FAIL() << "saved into a missing folder";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find(missing), std::string::npos);
    // ErrorCode holds the system error number, which is nonzero here for the missing folder.
    EXPECT_NE(e.ErrorCode, 0);
  }
  EXPECT_THROW(list.LoadFromFile(missing), EInOutError);
  try {
    list.LoadFromFile(folder.Path());
    FAIL() << "loaded a folder";
  } catch (const EInOutError& e) {
    // Reading a folder fails with EISDIR, the POSIX code for a directory found where a file was
    // expected.
    EXPECT_EQ(e.ErrorCode, EISDIR);
    EXPECT_NE(e.Message().find(folder.Path()), std::string::npos);
  }
  EXPECT_THROW(list.SaveToFile(folder.Path()), EInOutError);
}

namespace {

class TTracked : public TComponent {
 public:
  TTracked(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    SetName(name);
  }
  // Logs the name in the destructor body, which runs before TComponent's destructor frees anything
  // this object owns.
  ~TTracked() override { log_.push_back(Name()); }

 private:
  std::vector<std::string>& log_;
};

}  // namespace

// Trace: the owner's destructor body logs first. Its TComponent part then frees the newest
// component first, so second goes before first, and second frees grandchild before first is
// reached.
TEST(Component, OwnerFreesOwnedLastCreatedFirst) {
  std::vector<std::string> freed;
  {
    TTracked owner(nullptr, "owner", freed);
    new TTracked(&owner, "first", freed);
    auto* second = new TTracked(&owner, "second", freed);
    new TTracked(second, "grandchild", freed);
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(1), second);
    EXPECT_EQ(second->Owner(), &owner);
  }
  // A descendant's destructor body runs before the owned components go.
  EXPECT_EQ(freed, (std::vector<std::string>{"owner", "second", "grandchild", "first"}));
}

TEST(Component, FreeingAComponentRemovesItFromItsOwner) {
  std::vector<std::string> freed;
  TComponent owner(nullptr);
  auto* a = new TTracked(&owner, "a", freed);
  new TTracked(&owner, "b", freed);
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0)->Name(), "b");
  // FindComponent matches names without regard to case, so "B" finds "b", and an empty name finds
  // nothing.
  EXPECT_EQ(owner.FindComponent("A"), nullptr);
  EXPECT_EQ(owner.FindComponent("B"), owner.Components(0));
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_THROW(owner.Components(3), EListError);
  EXPECT_THROW(owner.Components(-1), EListError);
}

namespace {

class TStateProbe : public TComponent {
 public:
  TStateProbe(TComponent* owner, bool& sawDestroying) : TComponent(owner), saw_(sawDestroying) {}
  // Records true only if the owner had already been cleared when this destructor ran.
  ~TStateProbe() override { saw_ = Owner() == nullptr; }

 private:
  bool& saw_;
};

class TParent : public TComponent {
 public:
  using TComponent::TComponent;
  // DestroyComponents runs while TParent is still whole, so owned components are freed before
  // TComponent's own destructor starts.
  ~TParent() override { DestroyComponents(); }
};

}  // namespace

TEST(Component, OwnedComponentsAreDetachedBeforeTheyAreFreed) {
  bool detached = false;
  {
    TParent parent(nullptr);
    new TStateProbe(&parent, detached);
    // Destroying() stays false while the parent is alive and is not being torn down.
    EXPECT_FALSE(parent.Destroying());
  }
  EXPECT_TRUE(detached);
}
