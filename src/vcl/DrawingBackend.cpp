#include "vcl/DrawingBackend.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/DynLib.h"

namespace {

// Each system's build names its own back-end (BaltroveGdi.dll on Windows).
#ifdef BALTROVE_DEFAULT_DRAWING_BACKEND
constexpr const char* kDefaultBackend = BALTROVE_DEFAULT_DRAWING_BACKEND;
#else
constexpr const char* kDefaultBackend = "BaltroveCairo.so";
#endif

// The library goes last: the back-end's code lives in it.
struct TLoadedBackend {
  TLibrary Library;
  std::unique_ptr<TDrawingBackend> Backend;
};

std::atomic<bool> loaded{false};

[[noreturn]] void CannotLoad(const std::string& file, const std::string& why) {
  throw EDrawingBackendError(fmt::format(
      "Cannot draw or measure text: the drawing library {} cannot be loaded ({}). Install it "
      "beside the program or the module that draws, with the libraries it needs, or name "
      "another one in BALTROVE_DRAWING_BACKEND",
      file, why));
}

TLoadedBackend Load() {
  const std::string file = DrawingBackendFile();
  TLoadedBackend result;
  result.Library = TLibrary(LoadLibrary(file, reinterpret_cast<const void*>(&DrawingBackendFile)));
  if (!result.Library) CannotLoad(file, LastLibraryError());
  auto create =
      reinterpret_cast<TCreateDrawingBackend>(result.Library.Symbol("CreateDrawingBackend"));
  if (create == nullptr) CannotLoad(file, "it exports no CreateDrawingBackend");
  result.Backend.reset(create(kDrawingInterfaceVersion));
  if (!result.Backend) {
    CannotLoad(
        file,
        fmt::format("it does not serve version {} of the drawing interface; install the one built "
                    "with this program",
                    kDrawingInterfaceVersion));
  }
  return result;
}

}  // namespace

std::string DrawingBackendFile() {
  const char* named = std::getenv("BALTROVE_DRAWING_BACKEND");
  return named != nullptr && *named != '\0' ? std::string(named) : std::string(kDefaultBackend);
}

TDrawingBackend& DrawingBackend() {
  // Loaded once for the process; a failure is reported again on every later call.
  static std::mutex guard;
  static TLoadedBackend backend;
  if (loaded.load(std::memory_order_acquire)) return *backend.Backend;
  std::lock_guard<std::mutex> lock(guard);
  if (!backend.Backend) {
    backend = Load();
    loaded.store(true, std::memory_order_release);
  }
  return *backend.Backend;
}

bool DrawingBackendLoaded() noexcept { return loaded; }

#if defined(__SANITIZE_ADDRESS__)
// The font library of the back-end keeps its parsed fonts in caches that it reaches
// through encoded offsets, which the leak checker cannot follow; what it holds at the
// end is its own. Visible, so that the checker's library finds it although symbols are
// hidden by default.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
