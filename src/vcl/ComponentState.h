// The component states that a form designer or a form reader gives components: a
// designed form's components are designed too, and a form being read marks what it
// reads as loading. Components ask for their state through ComponentState().
//
//   SetDesigning(form, true);           // the form and everything it owns
//   SetStateFlags(panel, csLoading | csReading, true);
#pragma once

#include "platform/Classes.h"

// Adds or removes the flags on the component alone.
void SetStateFlags(TComponent& component, TComponentState flags, bool value);
// Marks the component, and with withOwned everything it owns (to any depth), as
// designed or not.
void SetDesigning(TComponent& component, bool value, bool withOwned = true);
// A component created with a designed owner is designed too, as the designer's
// insertion makes it; components call this first in their constructors.
void InheritDesigning(TComponent& component);
