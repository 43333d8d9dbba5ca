// The module's progress window (ui/StatusForm.h) behind the framework's progress
// interface: the controller hands ProgressWindow to every job it makes.
#pragma once

#include <memory>

#include "batch/BatchProgress.h"

// A new progress window, hidden until ShowProgress; may raise what the window's code
// converter raises.
std::unique_ptr<TBatchProgress> ProgressWindow(TComponent* owner);
