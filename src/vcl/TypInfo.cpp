/*
 * Keeps a registry of class descriptions, filled by static registration objects and keyed by name,
 * and answers lookups on it. A class's parent is looked up by name at each use, so ancestry is a
 * chain walked through the registry. Property queries walk that chain from the object's own class
 * upward. The typed accessors call the stored getter or setter after checking that the property
 * has one of the kind asked for.
 */
#include "vcl/TypInfo.h"

#include <fmt/format.h>

#include <map>
#include <memory>

namespace {

// Keyed by the upper-cased class name; filled while the program starts.
std::map<std::string, std::unique_ptr<TClassInfo>>& Registry() {
  // A function-local static is built on its first call, so registrations made by other units'
  // static objects never find it unconstructed, whatever order those units initialise in.
  static std::map<std::string, std::unique_ptr<TClassInfo>> registry;
  return registry;
}

[[noreturn]] void RaiseKind(const TPropInfo& prop, const char* wanted) {
  throw EPropertyError(
      fmt::format("Property {} of type {} is not {}", prop.Name, prop.TypeName, wanted));
}

}  // namespace

const TClassInfo* TClassInfo::Parent() const {
  // The parent is found by name at each call, so it only has to be registered by the time of the
  // lookup, not before its child. An empty parent name ends the chain.
  return parentName_.empty() ? nullptr : FindClassInfo(parentName_);
}

void TClassInfo::AddProperty(TPropInfo info) { properties_.push_back(std::move(info)); }

TPropInfo& TClassInfo::LastProperty() {
  // Reached when StoreEmpty is called before any property of the class has been added.
  if (properties_.empty()) throw EPropertyError("Class " + name_ + " has no property yet");
  return properties_.back();
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
  // The walk starts at this class itself, so a class counts as inheriting from its own name.
  for (const TClassInfo* info = this; info; info = info->Parent()) {
    if (SameText(info->Name(), className)) return true;
  }
  return false;
}

TClassRegistration::TClassRegistration(const char* name, const char* parentName,
                                       const std::function<void(TClassInfo&)>& define) {
  auto info = std::make_unique<TClassInfo>(name, parentName);
  if (define) define(*info);
  // The key is upper-cased so that lookups ignore case. Registering a name a second time replaces
  // the earlier entry.
  Registry()[UpperCase(name)] = std::move(info);
}

const TClassInfo* FindClassInfo(std::string_view className) {
  auto& registry = Registry();
  auto found = registry.find(UpperCase(className));
  return found == registry.end() ? nullptr : found->second.get();
}

const TClassInfo* ClassInfoOf(const TPersistent& object) {
  return FindClassInfo(object.ClassName());
}

bool InheritsFrom(const TPersistent& object, std::string_view className) {
  // This comparison comes before the registry lookup, so an unregistered class still matches its
  // own name.
  if (SameText(object.ClassName(), className)) return true;
  const TClassInfo* info = ClassInfoOf(object);
  return info && info->InheritsFrom(className);
}

const TPropInfo* GetPropInfo(const TPersistent& object, std::string_view name) {
  for (const TClassInfo* info = ClassInfoOf(object); info; info = info->Parent()) {
    for (const TPropInfo& prop : info->OwnProperties()) {
      if (SameText(prop.Name, name)) return &prop;
    }
  }
  return nullptr;
}

std::vector<const TPropInfo*> GetPropList(const TPersistent& object) {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* info = ClassInfoOf(object); info; info = info->Parent())
    chain.push_back(info);
  std::vector<const TPropInfo*> list;
  // The walk goes root first, so ancestors' properties stay at the front. When a descendant
  // redeclares a name, the ancestor's slot keeps its place in the list but points at the
  // descendant's entry.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const TPropInfo& prop : (*it)->OwnProperties()) {
      bool redeclared = false;
      for (auto& existing : list) {
        if (SameText(existing->Name, prop.Name)) {
          existing = &prop;  // a descendant redeclares it: its own definition counts
          redeclared = true;
        }
      }
      if (!redeclared) list.push_back(&prop);
    }
  }
  return list;
}

int64_t GetOrdProp(const TPersistent& object, const TPropInfo& prop) {
  if (!prop.GetOrd) RaiseKind(prop, "ordinal");
  return prop.GetOrd(object);
}

void SetOrdProp(TPersistent& object, const TPropInfo& prop, int64_t value) {
  if (!prop.SetOrd) RaiseKind(prop, "a writable ordinal");
  prop.SetOrd(object, value);
}

std::string GetStrProp(const TPersistent& object, const TPropInfo& prop) {
  if (!prop.GetStr) RaiseKind(prop, "a string");
  return prop.GetStr(object);
}

void SetStrProp(TPersistent& object, const TPropInfo& prop, const std::string& value) {
  if (!prop.SetStr) RaiseKind(prop, "a writable string");
  prop.SetStr(object, value);
}

double GetFloatProp(const TPersistent& object, const TPropInfo& prop) {
  if (!prop.GetFloat) RaiseKind(prop, "a floating-point number");
  return prop.GetFloat(object);
}

void SetFloatProp(TPersistent& object, const TPropInfo& prop, double value) {
  if (!prop.SetFloat) RaiseKind(prop, "a writable floating-point number");
  prop.SetFloat(object, value);
}

TPersistent* GetObjectProp(const TPersistent& object, const TPropInfo& prop) {
  if (!prop.GetObject) RaiseKind(prop, "an object");
  return prop.GetObject(object);
}

std::string GetEnumName(const TPropInfo& prop, int64_t value) {
  // Values out of range come back as digits. For example, 5 on a Boolean property with the names
  // False and True gives "5".
  if (value >= 0 && value < static_cast<int64_t>(prop.EnumNames.size())) {
    return prop.EnumNames[static_cast<size_t>(value)];
  }
  return std::to_string(value);
}

int64_t GetEnumValue(const TPropInfo& prop, std::string_view name) {
  for (size_t i = 0; i < prop.EnumNames.size(); ++i) {
    // Case is ignored, so "true" gives 1 on a Boolean property.
    if (SameText(prop.EnumNames[i], name)) return static_cast<int64_t>(i);
  }
  return -1;
}

namespace {

// The platform's own roots, so that a component's Name is found like any property.
const TClassRegistration persistentClass("TPersistent", "", nullptr);
const TClassRegistration stringsClass("TStrings", "TPersistent", nullptr);
const TClassRegistration stringListClass("TStringList", "TStrings", nullptr);
// Gives every component a published Name string property, read and written through TComponent.
const TClassRegistration componentClass("TComponent", "TPersistent", [](TClassInfo& c) {
  c.Properties<TComponent>().String("Name", "TComponentName", &TComponent::Name,
                                    &TComponent::SetName);
});

}  // namespace
