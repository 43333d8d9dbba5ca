/*
 * Builds menus as trees of items. Each TMenuItem holds plain pointers to its sub-items and one
 * back pointer to its parent. Add, Remove and the destructor keep the two sides in step. A TMenu
 * owns an ownerless root item, whose sub-items are the menu's items. The registrations publish the
 * properties, and only TMenuItem, TMainMenu and TPopupMenu get factories.
 */
#include "vcl/Menus.h"

#include <algorithm>

#include "vcl/TypInfo.h"

TMenuItem::~TMenuItem() {
  IncludeState(csDestroying);
  // Clearing each child's parent_ keeps a child that outlives this item from calling Remove on it.
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  // A dying item takes itself out of its parent's list, so the parent holds no dangling pointer.
  if (parent_) parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
  // A null item, the item itself and an item already here are ignored, so the list never holds
  // duplicates.
  if (!item || item == this || item->parent_ == this) return;
  // An item under another parent is moved: first it leaves that parent's list.
  if (item->parent_) item->parent_->Remove(item);
  items_.push_back(item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto found = std::find(items_.begin(), items_.end(), item);
  // An item that is not a child is left unchanged.
  if (found == items_.end()) return;
  items_.erase(found);
  item->parent_ = nullptr;
}

void TMenuItem::Click() {
  // A disabled item, or one with no OnClick handler, does nothing.
  if (enabled_ && OnClick) OnClick(this);
}

// The root item has no owner, and only the unique_ptr frees it.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {}

// Sub-items are owned by the form; the root item's end only takes their parent away.
TMenu::~TMenu() = default;

// The coordinates are not used; only OnPopup runs.
void TPopupMenu::Popup(int, int) {
  if (OnPopup) OnPopup(this);
}

namespace {

const TClassRegistration menuItemClass("TMenuItem", "TComponent", [](TClassInfo& c) {
  c.Properties<TMenuItem>()
      .String("Caption", "TCaption", &TMenuItem::Caption, &TMenuItem::SetCaption)
      .Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false)
      .Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true)
      .String("Hint", "string", &TMenuItem::Hint, &TMenuItem::SetHint)
      .Integer("ShortCut", "TShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, 0)
      .Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &TMenuItem::OnClick);
  SetComponentFactory<TMenuItem>(c);
});
// TMenu gets properties but no factory, so only its subclasses are created by name.
const TClassRegistration menuClass("TMenu", "TComponent", [](TClassInfo& c) {
  c.Properties<TMenu>()
      .Object("Items", "TMenuItem", &TMenu::ItemsPtr)
      .Boolean("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw, false);
});
const TClassRegistration mainMenuClass("TMainMenu", "TMenu",
                                       [](TClassInfo& c) { SetComponentFactory<TMainMenu>(c); });
const TClassRegistration popupMenuClass("TPopupMenu", "TMenu", [](TClassInfo& c) {
  c.Properties<TPopupMenu>()
      .Enum("Alignment", "TPopupAlignment", {"paLeft", "paRight", "paCenter"},
            &TPopupMenu::Alignment, &TPopupMenu::SetAlignment, 0)
      .Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, true)
      .Event("OnPopup", "TNotifyEvent", &TPopupMenu::OnPopup);
  SetComponentFactory<TPopupMenu>(c);
});

}  // namespace
