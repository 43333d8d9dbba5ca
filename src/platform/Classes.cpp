/*
 * Implements the string list and the root of the component model. TStringList keeps its lines in
 * one vector, and every method that changes them ends by calling the virtual Changed hook. The
 * name=value helpers share NamePart and IndexOfName, so lookups and updates always pick the same
 * line. File saving goes through SaveTextToFile and loading through ReadFileContent; both raise
 * EInOutError with the errno text. A TComponent registers with its owner when constructed, and on
 * destruction it deletes its owned components, last first, before unregistering from its own
 * owner.
 */
#include "platform/Classes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/FileContent.h"

namespace {

// Every index check shares this message; because it is [[noreturn]], callers can go straight on to
// the access after the check.
[[noreturn]] void RaiseIndexError(int index) {
  throw EStringListError(fmt::format("List index out of bounds ({})", index));
}

// A line with no '=' has an empty name; "a=b=c" gives the name "a", because the first '=' splits
// the line.
std::string_view NamePart(std::string_view line) {
  auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
}

}  // namespace

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count()) RaiseIndexError(index);
  return lines_[static_cast<size_t>(index)];
}

void TStringList::Put(int index, std::string line) {
  if (index < 0 || index >= Count()) RaiseIndexError(index);
  lines_[static_cast<size_t>(index)] = std::move(line);
  Changed();
}

int TStringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int index, std::string line) {
  // Unlike the other accessors, Insert accepts index == Count(), which appends at the end.
  if (index < 0 || index > Count()) RaiseIndexError(index);
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseIndexError(index);
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  lines_.clear();
  Changed();
}

// Every line gets CR LF, the last one included: ["a","b"] gives "a\r\nb\r\n", and an empty list
// gives "".
std::string TStringList::Text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  lines_.clear();
  size_t start = 0;
  while (start < text.size()) {
    // Finds either break character, so CR alone, LF alone or CR LF each end a line; "a\n\nb" gives
    // "a", "", "b".
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines_.emplace_back(text.substr(start));
      break;
    }
    lines_.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // A CR followed by LF counts as one break. Without this skip, "a\r\nb" would give "a", "",
    // "b". A trailing break adds no empty line, because the loop stops once start reaches the end.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  Changed();
}

int TStringList::IndexOf(std::string_view line) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameText(lines_[static_cast<size_t>(i)], line)) return i;
  }
  return -1;
}

// Goes through operator[], so an index out of range raises EStringListError.
std::string TStringList::Name(int index) const { return std::string(NamePart((*this)[index])); }

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& line = (*this)[index];
  auto equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

std::string TStringList::Values(std::string_view name) const {
  int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  int index = IndexOfName(name);
  // An empty value removes the pair instead of storing "name=", and does nothing when the name is
  // absent.
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  std::string line = fmt::format("{}={}", name, value);
  // An existing pair is replaced where it stands; a new pair goes to the end of the list.
  if (index >= 0) {
    Put(index, std::move(line));
  } else {
    Add(std::move(line));
  }
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = lines_[static_cast<size_t>(i)];
    // Lines without '=' are skipped, so an empty name only matches lines that start with '='.
    if (line.find('=') != std::string::npos && SameText(NamePart(line), name)) return i;
  }
  return -1;
}

void TStringList::SaveToFile(const std::string& fileName) const {
  SaveTextToFile(fileName, {Text()});
}

void SaveTextToFile(const std::string& fileName, const std::vector<std::string>& pieces) {
  // Binary mode keeps the CR LF from Text as written; trunc replaces any existing content.
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) {
    int code = errno;
    throw EInOutError(code,
                      fmt::format("Cannot create file \"{}\". {}", fileName, std::strerror(code)));
  }
  for (const std::string& piece : pieces)
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  out.close();
  // close flushes the stream, so this one check covers errors from both the writes and the flush.
  if (!out) {
    int code = errno;
    throw EInOutError(code,
                      fmt::format("Cannot write file \"{}\". {}", fileName, std::strerror(code)));
  }
}

void TStringList::LoadFromFile(const std::string& fileName) {
  std::string text;
  // A nonzero result is taken as an errno code for strerror. The list stays as it was, because
  // SetText only runs after a successful read.
  if (int code = ReadFileContent(fileName, text); code != 0) {
    throw EInOutError(code,
                      fmt::format("Cannot open file \"{}\". {}", fileName, std::strerror(code)));
  }
  SetText(text);
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  // The flag is set before the children go, so code that runs while they are destroyed sees
  // Destroying().
  IncludeState(csDestroying);
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    throw EListError(fmt::format("List index out of bounds ({}); the component '{}' owns {}", index,
                                 name_, ComponentCount()));
  }
  return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // An empty name never matches, even a child whose name is empty.
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (SameText(component->Name(), name)) return component;
  }
  return nullptr;
}

void TComponent::DestroyComponents() noexcept {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // Clearing owner_ stops the child's destructor from calling RemoveComponent on this list,
    // which is being emptied here.
    last->owner_ = nullptr;
    delete last;  // the owner frees what it owns, as the component model says
  }
}

void TComponent::InsertComponent(TComponent* component) { components_.push_back(component); }

void TComponent::RemoveComponent(TComponent* component) noexcept {
  auto found = std::find(components_.begin(), components_.end(), component);
  // A pointer that is not in the list is ignored.
  if (found != components_.end()) components_.erase(found);
}
