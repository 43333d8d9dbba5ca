// The platform's string lists and component model root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SysUtils.h"

// Root of the platform's classes: a virtual destructor and the class name, so that
// objects of any kind can be handed around and told apart ("Sender").
class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  // The class name as the platform reports it ("TQuery").
  virtual const char* ClassName() const noexcept { return "TObject"; }

 protected:
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
};

// Objects with published properties (fonts, string lists, components); the visual
// component layer finds their properties by class name.
class TPersistent : public TObject {
 public:
  const char* ClassName() const noexcept override { return "TPersistent"; }

 protected:
  TPersistent() = default;
  TPersistent(const TPersistent&) = default;
  TPersistent& operator=(const TPersistent&) = default;
};

// A list of texts, as the platform's TStringList: lines, name=value pairs, the whole
// text joined with line breaks.
class TStringList : public TPersistent {
 public:
  TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;
  const char* ClassName() const noexcept override { return "TStringList"; }

  int Count() const noexcept { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;  // EStringListError when out of range
  void Put(int index, std::string line);
  int Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  void Assign(const TStringList& other) {
    *this = other;
    Changed();
  }
  // Lines joined, each followed by the line break (CR LF, as the platform writes).
  std::string Text() const;
  void SetText(std::string_view text);       // splits at CR LF, LF or CR
  int IndexOf(std::string_view line) const;  // without regard to case, -1 when absent

  // name=value access. Names match without regard to case; the first match wins.
  std::string Name(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);  // empty value deletes
  int IndexOfName(std::string_view name) const;

  // Writes the text to a file, replacing it; raises EInOutError naming the file.
  void SaveToFile(const std::string& fileName) const;
  void LoadFromFile(const std::string& fileName);

  const std::vector<std::string>& Lines() const noexcept { return lines_; }

 protected:
  // Called after every change; the query's SQL list uses it to drop its prepared state.
  virtual void Changed() {}

 private:
  std::vector<std::string> lines_;
};

// Writes the pieces one after the other to a file, replacing it, without joining them
// first; raises EInOutError naming the file.
void SaveTextToFile(const std::string& fileName, const std::vector<std::string>& pieces);

enum TComponentStateFlag : uint16_t {
  csLoading = 1 << 0,
  csReading = 1 << 1,
  csWriting = 1 << 2,
  csDestroying = 1 << 3,
  csDesigning = 1 << 4,
  csAncestor = 1 << 5,
  csUpdating = 1 << 6,
};
using TComponentState = uint16_t;

// Root of the component model: an owner that frees what it owns, a name, and the
// list of owned components in creation order. Owned components are freed by the
// owner's destructor (last created first); freeing a component removes it from its
// owner's list.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const noexcept { return owner_; }
  const std::string& Name() const noexcept { return name_; }
  virtual void SetName(const std::string& name) { name_ = name; }
  int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;                 // EListError when out of range
  TComponent* FindComponent(std::string_view name) const;  // without regard to case
  TComponentState ComponentState() const noexcept { return state_; }
  bool Destroying() const noexcept { return (state_ & csDestroying) != 0; }
  const char* ClassName() const noexcept override { return "TComponent"; }

 protected:
  void SetComponentState(TComponentState state) noexcept { state_ = state; }
  void IncludeState(TComponentState flags) noexcept { state_ |= flags; }
  void ExcludeState(TComponentState flags) noexcept {
    state_ &= static_cast<TComponentState>(~flags);
  }
  // Frees every owned component; descendants that must free their children before
  // their own members go call it first in their destructor.
  void DestroyComponents() noexcept;

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component) noexcept;

  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
  TComponentState state_ = 0;
};
