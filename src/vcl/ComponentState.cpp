#include "vcl/ComponentState.h"

namespace {

// The state setters are the component's own (protected); a form designer reaches them
// through the component model's root, as the platform's designer does.
struct TStateAccess : TComponent {
  static void Include(TComponent& component, TComponentState flags) {
    (component.*(&TStateAccess::IncludeState))(flags);
  }
  static void Exclude(TComponent& component, TComponentState flags) {
    (component.*(&TStateAccess::ExcludeState))(flags);
  }
};

}  // namespace

void SetStateFlags(TComponent& component, TComponentState flags, bool value) {
  if (value) {
    TStateAccess::Include(component, flags);
  } else {
    TStateAccess::Exclude(component, flags);
  }
}

void SetDesigning(TComponent& component, bool value, bool withOwned) {
  SetStateFlags(component, csDesigning, value);
  if (!withOwned) return;
  for (int i = 0; i < component.ComponentCount(); ++i)
    SetDesigning(*component.Components(i), value, true);
}

void InheritDesigning(TComponent& component) {
  if (component.Owner() && (component.Owner()->ComponentState() & csDesigning)) {
    SetStateFlags(component, csDesigning, true);
  }
}
