// A back-end plugin for the service tests. It serves any identifier; the environment
// variable TEST_BACKEND_MODE chooses how it misbehaves:
//   (unset)  GetSysInfo answers A=1, B=2
//   null     the factory returns nothing
//   raise    GetSysInfo raises
//   flat     GetSysInfo answers a one-dimensional array
//   text     GetSysInfo answers a text
// TestBackendLiveObjects() tells how many objects are alive, so tests see releases.
#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/Automation.h"

namespace {

std::atomic<int> liveObjects{0};

std::string Mode() {
  const char* mode = std::getenv("TEST_BACKEND_MODE");
  return mode ? mode : "";
}

class TTestBackend : public TAutomationObject {
 public:
  explicit TTestBackend(std::string progId) : progId_(std::move(progId)) { ++liveObjects; }
  ~TTestBackend() override { --liveObjects; }

  TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) override {
    if (SameText(method, "Name")) return TVariant(progId_);
    if (!SameText(method, "GetSysInfo")) throw EOleError("no method " + method);
    const std::string mode = Mode();
    if (mode == "raise") throw EOleError("the counter is out of order");
    if (mode == "flat") return TVariant::ArrayOf({TVariant("A"), TVariant("1")});
    if (mode == "text") return TVariant("A=1");
    TVariant info = TVariant::Array({{0, 1}, {0, 1}});
    info.At({0, 0}) = TVariant("A");
    info.At({1, 0}) = TVariant(1);
    info.At({0, 1}) = TVariant("B");
    info.At({1, 1}) = TVariant(args.empty() ? std::string("?") : "2-" + args[0].AsString());
    return info;
  }

 private:
  std::string progId_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IAutomationObject* CreateAutomationObject(
    const char* progId) {
  if (Mode() == "null") return nullptr;
  return new TTestBackend(progId ? progId : "");
}

extern "C" __attribute__((visibility("default"))) int TestBackendLiveObjects() {
  return liveObjects;
}
