// The code converter's rules for two classes of the component library: the selection
// panel (its words, hints and list) and the aligned string grid (its cells, hints,
// fonts and pick lists). They take their slots in the converter's order when the
// component library is linked into a program; RegisterComponentConverterRules does it
// again by name, for programs that want the step visible.
//
//   TCodeConverter converter(&form);                  // form kind 2 from the profile
//   converter.ConvertComponents(form, "", true);      // panels and grids included
#pragma once

class TCodeConverter;
class TSelectPanel;
class TStringAlignGrid;

// Both convert in the direction of the converter's form kind (1 or 2).
void ConvertSelectPanel(TCodeConverter& converter, TSelectPanel& panel);
// Afterwards every cell, column and row has a font and a control of its own.
void ConvertAlignGrid(TCodeConverter& converter, TStringAlignGrid& grid);

// Fills the selection-panel and aligned-grid slots; running it again changes nothing.
void RegisterComponentConverterRules();
