// Components read from a form stream: the stream is read whole as data first, then
// created, its properties set and its references resolved once every component exists.
#include <fmt/format.h>

#include "vcl/Collection.h"
#include "vcl/ComponentState.h"
#include "vcl/Controls.h"
#include "vcl/FormStream.h"
#include "vcl/FormStreamDetail.h"
#include "vcl/TypInfo.h"

using formstream::IdentInteger;
using formstream::InvalidValue;
using formstream::IsFloatType;
using formstream::IsIntegerType;
using formstream::IsStringType;
using formstream::StringOf;

// ---- reading components ----

namespace {

// Finds the defined property of a name and hands it the value.
class TDefinitionReader : public TFiler {
 public:
  // Holds the value by reference, so the value must outlive this object.
  TDefinitionReader(std::string name, const TFormValue& value)
      : name_(std::move(name)), value_(value) {}
  bool Found() const noexcept { return found_; }

  void DefineProperty(const std::string& name, const TReaderProc& readData, const TWriterProc&,
                      bool) override {
    // Only the first definition whose name matches, case-insensitively, is used.
    if (found_ || !SameText(name, name_) || !readData) return;
    found_ = true;
    TMemoryStream bytes;
    TWriter writer(bytes);
    // The value is encoded back into binary so that readData can read it with its own TReader
    // calls.
    WriteFormValue(writer, value_);
    bytes.SetPosition(0);
    TReader reader(bytes);
    readData(reader);
    // Bytes left over mean readData did not take exactly one value. For example, it read one
    // integer out of a list, and the value is refused.
    if (bytes.Remaining() != 0) InvalidValue();
  }

  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                            const TStreamProc&, bool) override {
    if (found_ || !SameText(name, name_) || !readData) return;
    found_ = true;
    if (value_.Type != vaBinary) InvalidValue();
    TMemoryStream bytes(value_.Text);
    readData(bytes);
  }

 private:
  std::string name_;
  const TFormValue& value_;
  bool found_ = false;
};

// Each element name becomes its enumeration index and sets that bit, so indexes 0 and 2 give 5.
// Negative indexes and indexes above 62 are refused, which keeps the shift inside a positive
// int64.
int64_t SetBits(const TPropInfo& prop, const TFormValue& value) {
  if (value.Type != vaSet) InvalidValue();
  int64_t bits = 0;
  for (const std::string& name : value.Names) {
    int64_t index = GetEnumValue(prop, name);
    if (index < 0 || index > 62) InvalidValue();
    bits |= int64_t{1} << index;
  }
  return bits;
}

// Boolean takes only vaTrue or vaFalse, and other enumerations take an identifier naming a value.
// A Char takes a one-byte string as its code. Otherwise an integer is used directly, or an
// identifier that IdentInteger maps for the property.
int64_t OrdinalOf(const TPropInfo& prop, const TFormValue& value) {
  switch (prop.Kind) {
    case TTypeKind::Enumeration: {
      if (prop.TypeName == "Boolean") {
        if (value.Type != vaTrue && value.Type != vaFalse) InvalidValue();
        return value.Type == vaTrue ? 1 : 0;
      }
      if (value.Type != vaIdent) InvalidValue();
      int64_t ordinal = GetEnumValue(prop, value.Text);
      if (ordinal < 0) InvalidValue();
      return ordinal;
    }
    case TTypeKind::Set:
      return SetBits(prop, value);
    case TTypeKind::Char:
      if (IsStringType(value.Type) && value.Text.size() == 1)
        return static_cast<unsigned char>(value.Text[0]);
      [[fallthrough]];
    default:
      if (IsIntegerType(value.Type)) return value.Int;
      if (value.Type == vaIdent) {
        if (auto known = IdentInteger(prop, value.Text)) return *known;
      }
      InvalidValue();
  }
}

// Applies a parsed form to components. Apply creates or reuses components, sets their properties
// and queues references. FinishLoading must follow, to set the queued references and end the
// loading state.
class TComponentReader {
 public:
  explicit TComponentReader(TComponent& root) : root_(root) {}

  // Reads the object's properties and nested components into the component.
  void Apply(const TFormObject& object, TComponent& component) {
    // Components are marked before their properties are set, so they carry csLoading and csReading
    // while being read.
    Mark(component);
    for (const TFormProperty& property : object.Properties) {
      std::string name =
          component.Name().empty() ? std::string(component.ClassName()) : component.Name();
      // The context names the current property, as "Button1.Caption", for error messages.
      // EClassNotFound passes through unchanged, and any other error gets the context in its
      // message.
      context_ = fmt::format("{}.{}", name, property.Name);
      try {
        ApplyProperty(component, property.Name, property.Value);
      } catch (const EClassNotFound&) {
        throw;
      } catch (const Exception& error) {
        throw EReadError(fmt::format("Error reading {}: {}", context_, error.what()));
      }
    }
    // Children are applied after the parent's own properties. Each is matched or created under the
    // component by ChildFor.
    for (const TFormObject& child : object.Children) Apply(child, ChildFor(child, component));
  }

  // References are set once every component of the form exists (a reference may name a
  // component that comes later in the stream); then every component read hears that
  // loading is over, in the order they were read.
  void FinishLoading() {
    ResolveReferences();
    for (TComponent* component : loaded_) {
      SetStateFlags(*component, csLoading | csReading, false);
      if (auto* hooks = dynamic_cast<TFilerHooks*>(component)) hooks->Loaded();
    }
    loaded_.clear();
  }

 private:
  void Mark(TComponent& component) {
    SetStateFlags(component, csLoading | csReading, true);
    loaded_.push_back(&component);
  }

  TComponent& ChildFor(const TFormObject& object, TComponent& container) {
    // A named child that the root already owns, with the same class name, is reused rather than
    // created again, as happens when reading into an existing root. Unnamed children are always
    // created.
    TComponent* existing = object.Name.empty() ? nullptr : root_.FindComponent(object.Name);
    if (existing && SameText(existing->ClassName(), object.ClassName)) return *existing;
    const TClassInfo* info = FindClassInfo(object.ClassName);
    if (!info || !info->Factory())
      throw EClassNotFound(fmt::format("Class {} not found", object.ClassName));
    // New components are owned by the root, whatever container they sit in, and are parented only
    // when both the child and the container are controls.
    TComponent* child = info->Factory()(&root_);
    child->SetName(object.Name);
    auto* control = dynamic_cast<TControl*>(child);
    auto* parent = dynamic_cast<TWinControl*>(&container);
    if (control && parent) control->SetParent(parent);
    return *child;
  }

  void ApplyProperty(TPersistent& object, const std::string& name, const TFormValue& value) {
    TPersistent* target = &object;
    size_t start = 0;
    // A dotted name walks through class-valued sub-objects: "Font.Style" fetches Font and sets its
    // Style. The walk stops at the first part that is not a class property, and a null sub-object
    // is refused.
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start)) {
      std::string part = name.substr(start, dot - start);
      const TPropInfo* prop = GetPropInfo(*target, part);
      if (!prop || prop->Kind != TTypeKind::Class) break;
      TPersistent* sub = GetObjectProp(*target, *prop);
      if (!sub) InvalidValue();
      target = sub;
      start = dot + 1;
    }
    std::string last = name.substr(start);
    if (auto* strings = dynamic_cast<TStringList*>(target); strings && SameText(last, "Strings")) {
      return ApplyStrings(*strings, value);
    }
    // A name that still holds a dot cannot be a published property, so only DefineProperties can
    // claim it.
    const TPropInfo* prop =
        last.find('.') == std::string::npos ? GetPropInfo(*target, last) : nullptr;
    if (!prop) {
      if (auto* hooks = dynamic_cast<TFilerHooks*>(target)) {
        TDefinitionReader definition(last, value);
        hooks->DefineProperties(definition);
        if (definition.Found()) return;
      }
      throw EReadError(fmt::format("Property {} does not exist", last));
    }
    SetProperty(*target, *prop, value);
  }

  static void ApplyStrings(TStringList& strings, const TFormValue& value) {
    if (value.Type != vaList) InvalidValue();
    // The lines are collected in a scratch list first, so a bad item leaves the target list
    // unchanged. StringOf refuses items that are not strings.
    TStringList lines;
    for (const TFormValue& item : value.Items) lines.Add(StringOf(item));
    strings.Assign(lines);
  }

  void ApplyCollection(TCollection& collection, const TFormValue& value) {
    if (value.Type != vaCollection) InvalidValue();
    // The collection is cleared, then each item in the stream gets a new item. The item's order
    // value is not used.
    collection.Clear();
    for (const TFormCollectionItem& item : value.Collection) {
      TCollectionItem& added = collection.AddItem();
      for (const TFormProperty& property : item.Properties)
        ApplyProperty(added, property.Name, property.Value);
    }
  }

  void SetProperty(TPersistent& target, const TPropInfo& prop, const TFormValue& value) {
    switch (prop.Kind) {
      case TTypeKind::Integer:
      case TTypeKind::Char:
      case TTypeKind::Enumeration:
      case TTypeKind::Set:
        SetOrdProp(target, prop, OrdinalOf(prop, value));
        break;
      case TTypeKind::String:
        SetStrProp(target, prop, StringOf(value));
        break;
      case TTypeKind::Float:
        // Float properties also take integers and currency, with the currency unscaled by 10000.
        if (IsIntegerType(value.Type)) {
          SetFloatProp(target, prop, static_cast<double>(value.Int));
        } else if (value.Type == vaCurrency) {
          SetFloatProp(target, prop, static_cast<double>(value.Int) / 10000.0);
        } else if (IsFloatType(value.Type)) {
          SetFloatProp(target, prop, value.Float);
        } else {
          InvalidValue();
        }
        break;
      case TTypeKind::Class: {
        // Component references are queued, because the named component may come later in the
        // stream. Other object properties can only be collections.
        if (prop.SetComponent) return AddReference(target, prop, value);
        TPersistent* sub = GetObjectProp(target, prop);
        if (auto* collection = dynamic_cast<TCollection*>(sub))
          return ApplyCollection(*collection, value);
        InvalidValue();
      }
      case TTypeKind::Method:
        // Handlers are the program's own code: a stream can name them but not bind them.
        if (value.Type != vaIdent && value.Type != vaNil) InvalidValue();
        break;
    }
  }

  // A reference names a component by its name, or by its form's name and its name.
  void AddReference(TPersistent& target, const TPropInfo& prop, const TFormValue& value) {
    // nil is set at once, while a name is queued with the current context for ResolveReferences.
    if (value.Type == vaNil) return prop.SetComponent(target, nullptr);
    if (value.Type != vaIdent || value.Text.empty()) InvalidValue();
    references_.push_back(TReference{&target, &prop, value.Text, context_});
  }

  TComponent* FindReferenced(const std::string& name) const {
    // "Form1.Button1" must name the root as its form. A bare name may be the root itself or a
    // component the root owns, and names from another form give null.
    std::string local = name;
    if (size_t dot = name.find('.'); dot != std::string::npos) {
      if (!SameText(name.substr(0, dot), root_.Name())) return nullptr;
      local = name.substr(dot + 1);
    }
    if (!root_.Name().empty() && SameText(local, root_.Name())) return &root_;
    return root_.FindComponent(local);
  }

  void ResolveReferences() {
    // References are set in the order they were read, and any unknown name stops loading with an
    // error naming the property.
    for (const TReference& reference : references_) {
      TComponent* component = FindReferenced(reference.Name);
      if (!component) {
        std::string form = root_.Name().empty() ? std::string(root_.ClassName()) : root_.Name();
        throw EReadError(fmt::format(
            "Error reading {}: no component named {} in form {}; name a component of the "
            "form or leave the property out",
            reference.Context, reference.Name, form));
      }
      try {
        reference.Prop->SetComponent(*reference.Target, component);
      } catch (const Exception& error) {
        throw EReadError(fmt::format("Error reading {}: {}", reference.Context, error.what()));
      }
    }
    references_.clear();
  }

  struct TReference {
    TPersistent* Target;
    const TPropInfo* Prop;
    std::string Name;
    std::string Context;  // "Component.Property", for the error
  };

  TComponent& root_;
  std::vector<TComponent*> loaded_;
  std::vector<TReference> references_;
  std::string context_;
};

const TClassInfo& RootClassFor(const TFormObject& object, const std::string& fallback) {
  const TClassInfo* info = FindClassInfo(object.ClassName);
  // The fallback class is tried only when the stream's class is unknown or has no factory. An
  // empty fallback leaves the error standing.
  if ((!info || !info->Factory()) && !fallback.empty()) info = FindClassInfo(fallback);
  if (!info || !info->Factory())
    throw EClassNotFound(fmt::format("Class {} not found", object.ClassName));
  return *info;
}

std::unique_ptr<TComponent> CreateFromObject(const TFormObject& object, const TClassInfo& info,
                                             TComponent* owner) {
  // The root is held by the unique_ptr from the start, so an exception while applying destroys it.
  std::unique_ptr<TComponent> root(info.Factory()(owner));
  root->SetName(object.Name);
  TComponentReader reader(*root);
  reader.Apply(object, *root);
  reader.FinishLoading();
  return root;
}

}  // namespace

std::unique_ptr<TComponent> ReadComponentFromStream(TStream& stream, TComponent* owner,
                                                    const std::string& fallbackRootClass) {
  // The whole stream is parsed before any component is created, so a damaged stream raises before
  // anything exists.
  TFormObject object = ReadFormObject(stream);
  return CreateFromObject(object, RootClassFor(object, fallbackRootClass), owner);
}

void ReadComponentInto(TComponent& root, TStream& stream) {
  TFormObject object = ReadFormObject(stream);
  // The trial's result is dropped at once. If it throws, the root has not been touched. A class
  // without a factory skips the trial and is read directly.
  if (const TClassInfo* own = ClassInfoOf(root); own && own->Factory()) {
    CreateFromObject(object, *own, nullptr);  // a trial on a scratch object: it must read whole
  }
  TComponentReader reader(root);
  reader.Apply(object, root);
  reader.FinishLoading();
}
