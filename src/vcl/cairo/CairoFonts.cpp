/*
 * Builds one fontconfig configuration and one Pango font map per process, so that the faces forms
 * name all resolve to a single CJK font. BuildFontSetup looks up the file of the GB family, then
 * of the BIG5 family, through the machine's configuration. It adds that file alone to an empty
 * configuration, loads the alias rules and hands the configuration to a Pango Cairo font map at 96
 * dpi. Without the file it loads the machine's full configuration under the same aliases.
 * FontSetup keeps the result in a local static, so the first call to any exported function builds
 * it, and the resolvers match against the same configuration the map draws with.
 */
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>
#include <string>
#include <utility>

#include "vcl/cairo/FontMap.h"

namespace {

// Tried first; the BIG5 family is looked up only when this one yields no file.
constexpr const char* kGbFamily = "AR PL UMing CN";
constexpr const char* kBig5Family = "AR PL UMing TW";

// Every face a form may name resolves to the one CJK font; the generic families too,
// so that a Latin face that the machine lacks cannot pick another font. The font has no
// bold face, so bold is drawn emboldened (the glyphs' outlines widened), as the platform
// draws a face without a bold variant.
constexpr const char* kAliases = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>SimSun</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias binding="strong"><family>宋体</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias binding="strong"><family>NSimSun</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias binding="strong"><family>新宋体</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias binding="strong"><family>MingLiU</family><prefer><family>AR PL UMing TW</family></prefer></alias>
  <alias binding="strong"><family>PMingLiU</family><prefer><family>AR PL UMing TW</family></prefer></alias>
  <alias binding="strong"><family>細明體</family><prefer><family>AR PL UMing TW</family></prefer></alias>
  <alias binding="strong"><family>新細明體</family><prefer><family>AR PL UMing TW</family></prefer></alias>
  <alias binding="strong"><family>MS Sans Serif</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias binding="strong"><family>Tahoma</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias><family>sans-serif</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias><family>serif</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>AR PL UMing CN</family></prefer></alias>
  <!-- The font has one light face: bold is drawn emboldened from it. -->
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

struct TFcConfigDeleter {
  void operator()(FcConfig* config) const noexcept { FcConfigDestroy(config); }
};
struct TFcPatternDeleter {
  void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using TFcPatternPtr = std::unique_ptr<FcPattern, TFcPatternDeleter>;

// The file of the installed family, found through the machine's own configuration.
std::string InstalledFontFile(const char* family) {
  TFcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family)));
  if (!pattern) return {};
  // A null configuration means fontconfig's current one, the machine's, which FcInit has loaded by
  // the time BuildFontSetup calls this.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TFcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return {};
  FcChar8* matchedFamily = nullptr;
  FcChar8* file = nullptr;
  // FcFontMatch returns the best font even when the family is absent, so the match counts only if
  // its family equals the requested one, ignoring case; otherwise another font's file would be
  // returned.
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily) != FcResultMatch ||
      FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family)) != 0 ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return {};
  }
  // The string is copied before match is destroyed, since file points into the pattern.
  return reinterpret_cast<const char*>(file);
}

// Lives as long as the process; at its end the font map goes first, since it holds
// the configuration, which holds the fonts.
struct TFontSetup {
  TFontSetup() = default;
  // BuildFontSetup returns by value, so the type must be movable; the source's FontMap is nulled
  // so its destructor does not release the map a second time.
  TFontSetup(TFontSetup&& other) noexcept
      : Config(std::move(other.Config)),
        FontMap(std::exchange(other.FontMap, nullptr)),
        OwnFont(other.OwnFont) {}
  TFontSetup& operator=(TFontSetup&&) = delete;
  // The map is released before the configuration, as the map was given that configuration.
  ~TFontSetup() {
    if (FontMap) g_object_unref(FontMap);
    Config.reset();
  }

  std::unique_ptr<FcConfig, TFcConfigDeleter> Config;
  PangoFontMap* FontMap = nullptr;
  bool OwnFont = false;
};

TFontSetup BuildFontSetup() {
  TFontSetup setup;
  // Loads the machine's configuration, which InstalledFontFile matches against through its null
  // argument.
  FcInit();
  std::string file = InstalledFontFile(kGbFamily);
  if (file.empty()) file = InstalledFontFile(kBig5Family);
  // Starts empty: only the added file is offered, so metrics do not depend on the machine's other
  // fonts.
  FcConfig* config = FcConfigCreate();
  setup.Config.reset(config);
  if (!file.empty() &&
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
    setup.OwnFont = true;
  } else {
    // Without the font the machine's fonts stand in; metrics then follow the machine.
    setup.Config.reset(FcInitLoadConfigAndFonts());
    // The reset destroyed the empty configuration, so config must now point at the loaded one
    // before the aliases go in.
    config = setup.Config.get();
  }
  // FcFalse stops fontconfig from reporting errors in the alias text.
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcFalse);
  FcConfigBuildFonts(config);
  setup.FontMap = pango_cairo_font_map_new();
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(setup.FontMap), 96.0);
  // Only a fontconfig-based map can take the configuration; any other map keeps its own fonts.
  if (PANGO_IS_FC_FONT_MAP(setup.FontMap)) {
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(setup.FontMap), config);
  }
  return setup;
}

TFontSetup& FontSetup() {
  // A local static: built once, on first use, and guarded by the language against concurrent first
  // calls.
  static TFontSetup setup = BuildFontSetup();
  return setup;
}

}  // namespace

namespace {

// Matches through the set-up's configuration, so aliases apply: "SimSun" resolves to AR PL UMing
// CN. The caller owns the returned pattern, which is null when nothing matches.
FcPattern* MatchFace(const std::string& faceUtf8) {
  FcConfig* config = FontSetup().Config.get();
  TFcPatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(faceUtf8.c_str()));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  return FcFontMatch(config, pattern.get(), &result);
}

// Unlike InstalledFontFile, the family is not checked, so an unknown face yields the best match's
// value; the result is empty only when fontconfig matches nothing or lacks the property.
std::string MatchedString(const std::string& faceUtf8, const char* object) {
  TFcPatternPtr match(MatchFace(faceUtf8));
  FcChar8* value = nullptr;
  if (!match || FcPatternGetString(match.get(), object, 0, &value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(value);
}

}  // namespace

std::string CairoResolvedFontFile(const std::string& faceUtf8) {
  return MatchedString(faceUtf8, FC_FILE);
}

std::string CairoResolvedFontFamily(const std::string& faceUtf8) {
  return MatchedString(faceUtf8, FC_FAMILY);
}

bool CairoHasOwnFont() { return FontSetup().OwnFont; }

PangoFontMap* SharedFontMap() { return FontSetup().FontMap; }

// The caller owns the returned context and must release it.
PangoContext* NewPangoContext(cairo_t* cr) {
  PangoContext* context = pango_font_map_create_context(SharedFontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Copies the Cairo context's transform and target options into the Pango context, so it has to
  // come after the font options are set.
  pango_cairo_update_context(cr, context);
  return context;
}
