// Components written to a form stream: published properties, defined properties,
// references by name and the nested components.
#include "vcl/Collection.h"
#include "vcl/Controls.h"
#include "vcl/FormStream.h"
#include "vcl/FormStreamDetail.h"
#include "vcl/TypInfo.h"

using formstream::IntegerIdent;

// ---- writing components ----

namespace {

// Font, Color, Ctl3D and ShowHint follow the parent while the matching Parent...
// property is True; they are not stored then, because reading any of them back would
// set that Parent... property to False and the form would no longer follow its parent.
bool TakenFromParent(const TPersistent& object, const std::string& name) {
  static const char* const kFollowed[] = {"Font", "Color", "Ctl3D", "ShowHint"};
  bool followed = false;
  for (const char* candidate : kFollowed) followed = followed || SameText(name, candidate);
  if (!followed) return false;
  const TPropInfo* parent = GetPropInfo(object, "Parent" + name);
  return parent && parent->GetOrd && parent->GetOrd(object) != 0;
}

std::vector<std::string> SetNames(const TPropInfo& prop, int64_t bits) {
  std::vector<std::string> names;
  for (size_t i = 0; i < prop.EnumNames.size() && i < 63; ++i) {
    if (bits & (int64_t{1} << i)) names.push_back(prop.EnumNames[i]);
  }
  return names;
}

void WriteOrdinal(TWriter& writer, const TPropInfo& prop, int64_t value) {
  switch (prop.Kind) {
    case TTypeKind::Enumeration:
      if (prop.TypeName == "Boolean") {
        writer.WriteBoolean(value != 0);
      } else {
        writer.WriteIdent(GetEnumName(prop, value));
      }
      break;
    case TTypeKind::Set:
      writer.WriteSet(SetNames(prop, value));
      break;
    default:
      if (auto ident = IntegerIdent(prop, value)) {
        writer.WriteIdent(*ident);
      } else {
        writer.WriteInteger(value);
      }
  }
}

}  // namespace

void TWriter::WriteProperties(TPersistent& object, const std::string& prefix) {
  for (const TPropInfo* prop : GetPropList(object)) {
    if (prop->Kind == TTypeKind::Method || SameText(prop->Name, "Name")) continue;
    if (prop->Stored && !prop->Stored(object)) continue;
    if (TakenFromParent(object, prop->Name)) continue;
    std::string name = prefix + prop->Name;
    switch (prop->Kind) {
      case TTypeKind::Integer:
      case TTypeKind::Char:
      case TTypeKind::Enumeration:
      case TTypeKind::Set: {
        if (!prop->GetOrd) break;
        int64_t value = prop->GetOrd(object);
        if (prop->Default && *prop->Default == value) break;
        WriteStr(name);
        WriteOrdinal(*this, *prop, value);
        break;
      }
      case TTypeKind::String: {
        if (!prop->GetStr) break;
        std::string value = prop->GetStr(object);
        if (value.empty() && !prop->StoreEmpty) break;
        WriteStr(name);
        WriteString(value);
        break;
      }
      case TTypeKind::Float: {
        if (!prop->GetFloat) break;
        double value = prop->GetFloat(object);
        if (value == 0) break;
        WriteStr(name);
        WriteFloat(value);
        break;
      }
      case TTypeKind::Class: {
        TPersistent* sub = prop->GetObject ? prop->GetObject(object) : nullptr;
        if (prop->SetComponent) {
          WriteReference(name, dynamic_cast<TComponent*>(sub));
          break;
        }
        if (!sub || dynamic_cast<TComponent*>(sub)) break;
        if (auto* strings = dynamic_cast<TStringList*>(sub)) {
          if (strings->Count() == 0) break;
          WriteStr(name + ".Strings");
          WriteListBegin();
          for (const std::string& line : strings->Lines()) WriteString(line);
          WriteListEnd();
        } else if (auto* collection = dynamic_cast<TCollection*>(sub)) {
          if (collection->Count() == 0) break;
          WriteStr(name);
          WriteValue(vaCollection);
          for (int i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Item(i), "");
            WriteListEnd();
          }
          WriteListEnd();
        } else {
          WriteProperties(*sub, name + ".");
        }
        break;
      }
      case TTypeKind::Method:
        break;
    }
  }
  if (auto* hooks = dynamic_cast<TFilerHooks*>(&object)) {
    std::string saved = prefix_;
    prefix_ = prefix;
    hooks->DefineProperties(*this);
    prefix_ = saved;
  }
}

// A reference is kept by name: plain for a component of the form being written (or the
// form itself), qualified by its owner's name for a component of another form. A
// reference to nothing, or to a component without a name, cannot be named and is left
// out, as an unset reference is.
void TWriter::WriteReference(const std::string& name, const TComponent* component) {
  if (!component || component->Name().empty()) return;
  std::string reference = component->Name();
  const TComponent* owner = component->Owner();
  if (component != root_ && owner != root_) {
    if (!owner || owner->Name().empty()) return;
    reference = owner->Name() + "." + reference;
  }
  WriteStr(name);
  WriteIdent(reference);
}

void TWriter::WriteChildren(TComponent& component) {
  std::vector<TComponent*> children;
  if (&component == root_) {
    for (int i = 0; i < component.ComponentCount(); ++i) {
      if (!dynamic_cast<TControl*>(component.Components(i)))
        children.push_back(component.Components(i));
    }
  }
  if (auto* container = dynamic_cast<TWinControl*>(&component)) {
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* control = container->Controls(i);
      if (control->Owner() == root_) children.push_back(control);
    }
  }
  for (TComponent* child : children) WriteComponent(*child);
}

void TWriter::WriteComponent(TComponent& component) {
  WriteStr(component.ClassName());
  WriteStr(component.Name());
  WriteProperties(component, "");
  WriteListEnd();
  WriteChildren(component);
  WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent& root) {
  root_ = &root;
  WriteSignature();
  WriteComponent(root);
  root_ = nullptr;
}

void WriteComponentToStream(TStream& stream, TComponent& root) {
  TWriter writer(stream);
  writer.WriteRootComponent(root);
}
