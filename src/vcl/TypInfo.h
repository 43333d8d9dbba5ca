// Published-property information: each class registers its published properties, in
// declaration order, under its class name; a property is found by name on any object
// whose class (or an ancestor) registered it.
//
//   static const TClassRegistration reg("TLabel", "TGraphicControl", [](TClassInfo& c) {
//     c.Properties<TLabel>()
//         .String("Caption", "TCaption", &TLabel::Caption, &TLabel::SetCaption)
//         .Object("Font", "TFont", &TLabel::Font);
//   });
//
//   if (const TPropInfo* p = GetPropInfo(component, "Font"); p && p->TypeName == "TFont") ...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Classes.h"

enum class TTypeKind { Integer, Char, Enumeration, Float, String, Set, Class, Method };

struct TPropInfo {
  std::string Name;
  std::string TypeName;  // "TFont", "TCaption", "TComboBoxStyle", "Boolean", ...
  TTypeKind Kind = TTypeKind::Integer;
  // Ordinal properties (integers, enumerations, Booleans, sets, characters).
  std::function<int64_t(const TPersistent&)> GetOrd;
  std::function<void(TPersistent&, int64_t)> SetOrd;
  std::vector<std::string> EnumNames;  // value names of an enumeration or set element
  std::optional<int64_t> Default;      // stream default: a value equal to it is not written
  std::function<std::string(const TPersistent&)> GetStr;
  std::function<void(TPersistent&, const std::string&)> SetStr;
  std::function<double(const TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  // Class properties hand out the object they hold (a font, a string list); it is
  // changed in place. Null when the object holds none.
  std::function<TPersistent*(const TPersistent&)> GetObject;
  // Event properties: whether a handler is assigned.
  std::function<bool(const TPersistent&)> IsAssigned;
  // Whether the value is written to a form stream (besides the default test).
  std::function<bool(const TPersistent&)> Stored;
  // A string property without a declared default: written even when empty, so that a
  // loaded form gets the empty value and not whatever the constructor put there.
  bool StoreEmpty = false;
  // A component reference (a class property naming another component of the form,
  // GetObject reads it): the form stream holds the component's name, and the reader
  // sets the reference through this once the whole form has loaded. It raises
  // EPropertyError for a component of another class than the property takes.
  std::function<void(TPersistent&, TComponent*)> SetComponent;
};

// A property used on an object of another class, or of another kind than asked.
BALTROVE_EXCEPTION(EPropertyError, Exception);

class TClassInfo;

// Typed registration helper for the properties of class T (T derives from TPersistent).
template <class T>
class TPropertyDefiner {
 public:
  explicit TPropertyDefiner(TClassInfo& info) : info_(info) {}

  template <class G, class S>
  TPropertyDefiner& String(std::string name, std::string typeName, G getter, S setter);
  template <class G, class S>
  TPropertyDefiner& Integer(std::string name, std::string typeName, G getter, S setter,
                            std::optional<int64_t> defaultValue = std::nullopt);
  template <class G, class S>
  TPropertyDefiner& Boolean(std::string name, G getter, S setter,
                            std::optional<bool> defaultValue = std::nullopt);
  template <class G, class S>
  TPropertyDefiner& Enum(std::string name, std::string typeName, std::vector<std::string> names,
                         G getter, S setter, std::optional<int64_t> defaultValue = std::nullopt);
  template <class G, class S>
  TPropertyDefiner& Set(std::string name, std::string typeName, std::vector<std::string> names,
                        G getter, S setter, std::optional<int64_t> defaultValue = std::nullopt);
  template <class G, class S>
  TPropertyDefiner& Float(std::string name, std::string typeName, G getter, S setter);
  template <class G>
  TPropertyDefiner& Object(std::string name, std::string typeName, G getter);
  // The property added last is written to a form stream even when it is empty (a
  // string without a declared default).
  TPropertyDefiner& StoreEmpty();
  // A reference to another component of the form, of class C (typeName names it).
  template <class C, class G, class S>
  TPropertyDefiner& Reference(std::string name, std::string typeName, G getter, S setter);
  // member: pointer to a std::function event member of T or of an ancestor of T.
  template <class E, class C>
  TPropertyDefiner& Event(std::string name, std::string typeName, E C::*member);

 private:
  TPropertyDefiner& Add(TPropInfo info);
  template <class G, class S>
  static TPropInfo Ordinal(std::string name, std::string typeName, TTypeKind kind,
                           std::vector<std::string> names, G getter, S setter,
                           std::optional<int64_t> defaultValue);
  // A class name that names another C++ class than the object's is a fault of the
  // registration; it is reported, never followed.
  static T& Self(const TPersistent& object) {
    if (auto* typed = dynamic_cast<T*>(const_cast<TPersistent*>(&object))) return *typed;
    throw EPropertyError(std::string("Object of class ") + object.ClassName() +
                         " does not have this property");
  }

  TClassInfo& info_;
};

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

class TClassInfo {
 public:
  TClassInfo(std::string name, std::string parentName)
      : name_(std::move(name)), parentName_(std::move(parentName)) {}
  const std::string& Name() const noexcept { return name_; }
  const std::string& ParentName() const noexcept { return parentName_; }
  const TClassInfo* Parent() const;  // null at the root
  // The properties this class declares (not its ancestors'), in declaration order.
  const std::vector<TPropInfo>& OwnProperties() const noexcept { return properties_; }
  // Creates a component of this class; empty for classes that cannot be created by name.
  const TComponentFactory& Factory() const noexcept { return factory_; }
  void SetFactory(TComponentFactory factory) { factory_ = std::move(factory); }
  void AddProperty(TPropInfo info);
  // The property added last; EPropertyError when there is none.
  TPropInfo& LastProperty();
  bool InheritsFrom(std::string_view className) const;

  template <class T>
  TPropertyDefiner<T> Properties() {
    return TPropertyDefiner<T>(*this);
  }

 private:
  std::string name_;
  std::string parentName_;
  std::vector<TPropInfo> properties_;
  TComponentFactory factory_;
};

// Registers a class while the program starts: a static object in the class's unit.
class TClassRegistration {
 public:
  TClassRegistration(const char* name, const char* parentName,
                     const std::function<void(TClassInfo&)>& define);
};

// Registers a class that can be created by name with an owner (form streams use it).
template <class T>
void SetComponentFactory(TClassInfo& info) {
  info.SetFactory([](TComponent* owner) -> TComponent* { return new T(owner); });
}

const TClassInfo* FindClassInfo(std::string_view className);  // without regard to case
const TClassInfo* ClassInfoOf(const TPersistent& object);     // by the object's ClassName()
// Whether the object's class is the named class or descends from it.
bool InheritsFrom(const TPersistent& object, std::string_view className);

// The published property of that name (without regard to case), the object's own
// class searched first; null when there is none.
const TPropInfo* GetPropInfo(const TPersistent& object, std::string_view name);
// Every published property, ancestors' first, each name once.
std::vector<const TPropInfo*> GetPropList(const TPersistent& object);

// Typed access; a property of another kind than asked raises EPropertyError.
int64_t GetOrdProp(const TPersistent& object, const TPropInfo& prop);
void SetOrdProp(TPersistent& object, const TPropInfo& prop, int64_t value);
std::string GetStrProp(const TPersistent& object, const TPropInfo& prop);
void SetStrProp(TPersistent& object, const TPropInfo& prop, const std::string& value);
double GetFloatProp(const TPersistent& object, const TPropInfo& prop);
void SetFloatProp(TPersistent& object, const TPropInfo& prop, double value);
TPersistent* GetObjectProp(const TPersistent& object, const TPropInfo& prop);
// The enumeration's value name ("csDropDown"), or the number when out of range.
std::string GetEnumName(const TPropInfo& prop, int64_t value);
int64_t GetEnumValue(const TPropInfo& prop, std::string_view name);  // -1 when unknown

// ---- template definitions ----

template <class T>
TPropertyDefiner<T>& TPropertyDefiner<T>::Add(TPropInfo info) {
  info_.AddProperty(std::move(info));
  return *this;
}

template <class T>
template <class G, class S>
TPropertyDefiner<T>& TPropertyDefiner<T>::String(std::string name, std::string typeName, G getter,
                                                 S setter) {
  TPropInfo p;
  p.Name = std::move(name);
  p.TypeName = std::move(typeName);
  p.Kind = TTypeKind::String;
  p.GetStr = [getter](const TPersistent& o) { return std::string(std::invoke(getter, Self(o))); };
  p.SetStr = [setter](TPersistent& o, const std::string& v) { std::invoke(setter, Self(o), v); };
  return Add(std::move(p));
}

template <class T>
template <class G, class S>
TPropertyDefiner<T>& TPropertyDefiner<T>::Integer(std::string name, std::string typeName, G getter,
                                                  S setter, std::optional<int64_t> defaultValue) {
  return Add(Ordinal(std::move(name), std::move(typeName), TTypeKind::Integer, {}, getter, setter,
                     defaultValue));
}

template <class T>
template <class G, class S>
TPropertyDefiner<T>& TPropertyDefiner<T>::Boolean(std::string name, G getter, S setter,
                                                  std::optional<bool> defaultValue) {
  TPropInfo p;
  p.Name = std::move(name);
  p.TypeName = "Boolean";
  p.Kind = TTypeKind::Enumeration;
  p.EnumNames = {"False", "True"};
  if (defaultValue) p.Default = *defaultValue ? 1 : 0;
  p.GetOrd = [getter](const TPersistent& o) {
    return static_cast<int64_t>(std::invoke(getter, Self(o)) ? 1 : 0);
  };
  p.SetOrd = [setter](TPersistent& o, int64_t v) { std::invoke(setter, Self(o), v != 0); };
  return Add(std::move(p));
}

template <class T>
template <class G, class S>
TPropInfo TPropertyDefiner<T>::Ordinal(std::string name, std::string typeName, TTypeKind kind,
                                       std::vector<std::string> names, G getter, S setter,
                                       std::optional<int64_t> defaultValue) {
  TPropInfo p;
  p.Name = std::move(name);
  p.TypeName = std::move(typeName);
  p.Kind = kind;
  p.EnumNames = std::move(names);
  p.Default = defaultValue;
  p.GetOrd = [getter](const TPersistent& o) {
    return static_cast<int64_t>(std::invoke(getter, Self(o)));
  };
  using TValue = std::decay_t<std::invoke_result_t<G, T&>>;
  p.SetOrd = [setter](TPersistent& o, int64_t v) {
    std::invoke(setter, Self(o), static_cast<TValue>(v));
  };
  return p;
}

template <class T>
template <class G, class S>
TPropertyDefiner<T>& TPropertyDefiner<T>::Enum(std::string name, std::string typeName,
                                               std::vector<std::string> names, G getter, S setter,
                                               std::optional<int64_t> defaultValue) {
  return Add(Ordinal(std::move(name), std::move(typeName), TTypeKind::Enumeration, std::move(names),
                     getter, setter, defaultValue));
}

template <class T>
template <class G, class S>
TPropertyDefiner<T>& TPropertyDefiner<T>::Set(std::string name, std::string typeName,
                                              std::vector<std::string> names, G getter, S setter,
                                              std::optional<int64_t> defaultValue) {
  return Add(Ordinal(std::move(name), std::move(typeName), TTypeKind::Set, std::move(names), getter,
                     setter, defaultValue));
}

template <class T>
template <class G, class S>
TPropertyDefiner<T>& TPropertyDefiner<T>::Float(std::string name, std::string typeName, G getter,
                                                S setter) {
  TPropInfo p;
  p.Name = std::move(name);
  p.TypeName = std::move(typeName);
  p.Kind = TTypeKind::Float;
  p.GetFloat = [getter](const TPersistent& o) {
    return static_cast<double>(std::invoke(getter, Self(o)));
  };
  p.SetFloat = [setter](TPersistent& o, double v) { std::invoke(setter, Self(o), v); };
  return Add(std::move(p));
}

template <class T>
template <class G>
TPropertyDefiner<T>& TPropertyDefiner<T>::Object(std::string name, std::string typeName, G getter) {
  TPropInfo p;
  p.Name = std::move(name);
  p.TypeName = std::move(typeName);
  p.Kind = TTypeKind::Class;
  p.GetObject = [getter](const TPersistent& o) -> TPersistent* {
    return std::invoke(getter, Self(o));
  };
  return Add(std::move(p));
}

template <class T>
TPropertyDefiner<T>& TPropertyDefiner<T>::StoreEmpty() {
  info_.LastProperty().StoreEmpty = true;
  return *this;
}

template <class T>
template <class C, class G, class S>
TPropertyDefiner<T>& TPropertyDefiner<T>::Reference(std::string name, std::string typeName,
                                                    G getter, S setter) {
  TPropInfo p;
  p.Name = std::move(name);
  p.TypeName = std::move(typeName);
  p.Kind = TTypeKind::Class;
  p.GetObject = [getter](const TPersistent& o) -> TPersistent* {
    return std::invoke(getter, Self(o));
  };
  p.SetComponent = [setter, typeName = p.TypeName](TPersistent& o, TComponent* component) {
    C* typed = dynamic_cast<C*>(component);
    if (component && !typed) {
      throw EPropertyError(std::string(component->Name()) + " is a " + component->ClassName() +
                           ", not a " + typeName);
    }
    std::invoke(setter, Self(o), typed);
  };
  return Add(std::move(p));
}

template <class T>
template <class E, class C>
TPropertyDefiner<T>& TPropertyDefiner<T>::Event(std::string name, std::string typeName,
                                                E C::*member) {
  TPropInfo p;
  p.Name = std::move(name);
  p.TypeName = std::move(typeName);
  p.Kind = TTypeKind::Method;
  p.IsAssigned = [member](const TPersistent& o) { return static_cast<bool>(Self(o).*member); };
  return Add(std::move(p));
}
