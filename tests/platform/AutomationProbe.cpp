// An automation server for the tests: "Probe.Class1" objects, and "Probe.Refuse" for
// which the factory declines. LiveAutomationObjects() counts the objects not yet freed.
#include <atomic>
#include <string>
#include <vector>

#include "platform/Automation.h"

namespace {

// Counts the TProbe objects alive in this library: each constructor adds one and each destructor
// takes one away, so a reading of zero means every object handed out was freed.
std::atomic<int> liveObjects{0};

class TProbe : public TAutomationObject {
 public:
  TProbe() { ++liveObjects; }
  ~TProbe() override { --liveObjects; }

  TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) override {
    // Method names are matched without regard to case, so "add" reaches this branch. Add needs at
    // least two arguments, because at() throws when one is missing.
    if (SameText(method, "Add")) return TVariant(args.at(0).AsInteger() + args.at(1).AsInteger());
    if (SameText(method, "Echo")) return args.empty() ? TVariant() : args[0];
    if (SameText(method, "Child")) return TVariant(AdoptAutomationObject(new TProbe));
    if (SameText(method, "Table")) {
      TVariant table = TVariant::Array({{0, 1}, {0, 1}});
      table.At({0, 0}) = "name";
      table.At({1, 0}) = "value";
      table.At({0, 1}) = "Company";
      table.At({1, 1}) = 7;
      return table;
    }
    if (SameText(method, "Fail")) throw EOleError("Probe failure");
    throw EOleError("Unknown name: " + method);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IAutomationObject* CreateAutomationObject(
    const char* progId) {
  if (progId && SameText(progId, "Probe.Class1")) return new TProbe;
  return nullptr;
}

extern "C" __attribute__((visibility("default"))) int LiveAutomationObjects() {
  return liveObjects;
}
