// Menus: items in a tree under a main menu or a popup menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "vcl/Graphics.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  ~TMenuItem() override;
  const char* ClassName() const noexcept override { return "TMenuItem"; }
  const std::string& Caption() const noexcept { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::string& Hint() const noexcept { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool Checked() const noexcept { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Visible() const noexcept { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  int ShortCut() const noexcept { return shortCut_; }
  void SetShortCut(int value) { shortCut_ = value; }
  // Sub-items; the parent item refers to them, their owner (the form) frees them.
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* Parent() const noexcept { return parent_; }
  void Click();
  TNotifyEvent OnClick;

 private:
  std::string caption_;
  std::string hint_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  int shortCut_ = 0;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  const char* ClassName() const noexcept override { return "TMenu"; }
  // The invisible root item whose sub-items are the menu's items.
  TMenuItem& Items() noexcept { return *items_; }
  TMenuItem* ItemsPtr() noexcept { return items_.get(); }
  // An owner-drawn menu is drawn with the screen's menu font by the platform's default.
  bool OwnerDraw() const noexcept { return ownerDraw_; }
  void SetOwnerDraw(bool value) { ownerDraw_ = value; }

 private:
  std::unique_ptr<TMenuItem> items_;
  bool ownerDraw_ = false;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  const char* ClassName() const noexcept override { return "TMainMenu"; }
};

enum class TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
  const char* ClassName() const noexcept override { return "TPopupMenu"; }
  bool AutoPopup() const noexcept { return autoPopup_; }
  void SetAutoPopup(bool value) { autoPopup_ = value; }
  TPopupAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(TPopupAlignment value) { alignment_ = value; }
  // Nothing is shown headless; the popup event still runs, as a person would see it.
  void Popup(int x, int y);
  TNotifyEvent OnPopup;

 private:
  bool autoPopup_ = true;
  TPopupAlignment alignment_ = TPopupAlignment::paLeft;
};
