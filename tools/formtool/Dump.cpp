// formtool dump FILE: the components of a form and their properties as JSON.
//
//   {"class": "TForm", "name": "Form1", "properties": {"Caption": "Orders", ...},
//    "children": [{"class": "TStringAlignGrid", ...}]}
//
// Integers and floating-point numbers are numbers, texts and identifiers strings
// (texts converted from the system code page to UTF-8), Booleans true and false, nil
// null, sets and lists arrays, collections arrays of property objects, binary blocks
// {"binary": "0102..."}.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "FormFile.h"
#include "platform/CodePage.h"

namespace {

using nlohmann::ordered_json;

// Narrow texts are taken to be in the system's ANSI code page (GetACP) and converted to code page
// 65001, which is UTF-8.
std::string Utf8(const std::string& text) { return ConvertCodePage(text, GetACP(), 65001); }

// Each UTF-16 unit is copied into the wide string on its own, and the wide text is then converted
// to UTF-8.
std::string Utf8(const std::u16string& text) {
  std::wstring wide;
  for (char16_t c : text) wide.push_back(static_cast<wchar_t>(c));
  return WideToAnsi(wide, 65001);
}

// Declared ahead because collections nest property lists, so ValueJson and PropertiesJson call
// each other.
ordered_json PropertiesJson(const std::vector<TFormProperty>& properties);

ordered_json ValueJson(const TFormValue& value) {
  switch (value.Type) {
    case vaNull:
    case vaNil:
      return nullptr;
    case vaFalse:
      return false;
    case vaTrue:
      return true;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      return value.Int;
    case vaCurrency:
      // Currency is held as an integer scaled by 10000: an Int of 123450 comes out as 12.345.
      return static_cast<double>(value.Int) / 10000.0;
    case vaExtended:
    case vaSingle:
    case vaDouble:
    case vaDate:
      return value.Float;
    case vaString:
    case vaLString:
      return Utf8(value.Text);
    // UTF-8 strings and identifiers are written without any code page conversion.
    case vaUTF8String:
      return value.Text;
    case vaWString:
      return Utf8(value.Wide);
    case vaIdent:
      return value.Text;
    case vaBinary: {
      std::string hex;
      // Two uppercase hex digits per byte: the bytes 0x01 and 0xAB give "01AB".
      for (unsigned char c : value.Text) hex += fmt::format("{:02X}", c);
      return ordered_json{{"binary", hex}};
    }
    case vaSet:
      return value.Names;
    case vaList: {
      ordered_json items = ordered_json::array();
      for (const TFormValue& item : value.Items) items.push_back(ValueJson(item));
      return items;
    }
    case vaCollection: {
      ordered_json items = ordered_json::array();
      for (const TFormCollectionItem& item : value.Collection)
        items.push_back(PropertiesJson(item.Properties));
      return items;
    }
  }
  // A type with no case above comes out as null.
  return nullptr;
}

// Key order follows the properties; a repeated name keeps its first place and takes the last
// value.
ordered_json PropertiesJson(const std::vector<TFormProperty>& properties) {
  ordered_json object = ordered_json::object();
  for (const TFormProperty& property : properties)
    object[property.Name] = ValueJson(property.Value);
  return object;
}

// ordered_json keeps insertion order, so each object lists class, name, properties and children in
// that order; children recurse to any depth.
ordered_json ObjectJson(const TFormObject& form) {
  ordered_json object;
  object["class"] = form.ClassName;
  object["name"] = form.Name;
  object["properties"] = PropertiesJson(form.Properties);
  ordered_json children = ordered_json::array();
  for (const TFormObject& child : form.Children) children.push_back(ObjectJson(child));
  object["children"] = children;
  return object;
}

}  // namespace

void RegisterDumpCommand(CLI::App& app) {
  // Shared so the string outlives this function: CLI11 fills it while parsing, and the callback
  // reads it later.
  auto input = std::make_shared<std::string>();
  CLI::App* command =
      app.add_subcommand("dump", "Print a form's components and their properties as JSON");
  command->add_option("FILE", *input, "Form file, binary (TPF0) or text")->required();
  command->callback([input] {
    // The replace handler writes bytes that are not valid UTF-8 as U+FFFD instead of letting dump
    // throw.
    std::cout << ObjectJson(ReadFormFile(*input))
                     .dump(2, ' ', false, ordered_json::error_handler_t::replace)
              << "\n";
  });
}
