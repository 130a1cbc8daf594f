// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The object names of the editor's windows and controls, as tests and scripts find them.
// C++ names say what a control is; these keep the names users' notes and tests know.
namespace vpe::names {

// Main window and its client area.
inline constexpr char kMainWindow[] = "Form1";
inline constexpr char kClient[] = "Client";
// Scrolls the whole client area sideways on a window too narrow for it.
inline constexpr char kClientScroll[] = "ClientScroll";
inline constexpr char kInputPanel[] = "PicEdge";
inline constexpr char kInputRowsPanel[] = "PicInner";
inline constexpr char kInputScrollBar[] = "VScroll1";
// Scrolls the banner, options and AUX area when the client area is too short for them.
inline constexpr char kRightScrollBar[] = "RightColumnScroll";
inline constexpr char kLabelMeasure[] = "LabelSizeTest";
inline constexpr char kBanner[] = "Picture2";
inline constexpr char kOptionsFrame[] = "Frame1";
inline constexpr char kAuxFrame[] = "Frame2";
inline constexpr char kAuxPanel[] = "RPicEdge";
inline constexpr char kAuxRowsPanel[] = "RPicInner";
// Option boxes, "Check1" onwards by option number (see OptionBox); by name, those a test or
// script picks out.
inline constexpr char kOptionBox[] = "Check";
inline constexpr char kReverseX[] = "Check1";
inline constexpr char kReverseY[] = "Check2";
inline constexpr char kActiveHigh[] = "Check3";
inline constexpr char kRotary5OnAux[] = "Check4";
inline constexpr char kRelay8OnAux[] = "Check5";
// Grid rows, indexed as "ChkRepeat(3)"; the AUX grid's carry an "R" in front.
inline constexpr char kRepeat[] = "ChkRepeat";
inline constexpr char kCtrl[] = "ChkCtrl";
inline constexpr char kAlt[] = "ChkAlt";
inline constexpr char kShift[] = "ChkShift";
inline constexpr char kLabel[] = "LabelI";
inline constexpr char kInputKey[] = "SKey";
inline constexpr char kAuxKey[] = "Rkey";
inline constexpr char kAuxPrefix[] = "R";

// Menus and their items.
inline constexpr char kFileMenu[] = "file";
inline constexpr char kNew[] = "fnew";
inline constexpr char kOpen[] = "fopen";
inline constexpr char kSave[] = "fsave";
inline constexpr char kSaveAs[] = "fsaveas";
inline constexpr char kWrite[] = "fsend";
inline constexpr char kRead[] = "freceive";
inline constexpr char kVerify[] = "fverify";
inline constexpr char kWiringSheet[] = "fwiring";
inline constexpr char kExit[] = "fexit";
inline constexpr char kFileSeparator[] = "fspc";  // "fspc1".."fspc3"
inline constexpr char kEditMenu[] = "edit";
inline constexpr char kUndo[] = "eundo";
inline constexpr char kRedo[] = "eredo";
inline constexpr char kToolsMenu[] = "tools";
inline constexpr char kTestInputs[] = "ttest";
inline constexpr char kAboutMenu[] = "about";
inline constexpr char kAboutItem[] = "aabout";

// Transfer status window and unit choice.
inline constexpr char kStatusWindow[] = "frmStatus";
inline constexpr char kStatusLabel[] = "lblStatus";
inline constexpr char kStatusProgress[] = "ProgressBar";
inline constexpr char kStatusCannotStop[] = "CannotStop";
inline constexpr char kUnitChoice[] = "frmMultiUnits";
inline constexpr char kUnitButton[] = "SerialNo";  // "SerialNo1".."SerialNo4"
inline constexpr char kUnitPrompt[] = "Label1";
inline constexpr char kUnitCancel[] = "Cancel";

// A report in columns (what Verify found), and its table.
inline constexpr char kReportDialog[] = "frmReport";
inline constexpr char kReportTable[] = "lstReport";

// Input tester: the note on what it hears, the last press, the presses before it.
inline constexpr char kTesterWindow[] = "frmTestInputs";
inline constexpr char kTesterNote[] = "lblNote";
inline constexpr char kTesterLast[] = "lblLast";
inline constexpr char kTesterHistory[] = "lstHistory";

// Key selection dialog and About box.
inline constexpr char kKeyDialog[] = "Form2";
inline constexpr char kKeyDialogKey[] = "CKey";  // "CKey0".."CKeyN"
inline constexpr char kKeyDialogMouseHeading[] = "Label1";
// Says which input the key is chosen for and what it holds now.
inline constexpr char kKeyDialogFor[] = "ChoosingFor";
// Says how to pick a key by keyboard.
inline constexpr char kKeyDialogHint[] = "KeyboardHint";
// Says why a chord typed in the dialog was not taken whole.
inline constexpr char kKeyDialogChordNote[] = "ChordNote";
inline constexpr char kAboutBox[] = "Form3";
inline constexpr char kAboutOk[] = "Command1";
inline constexpr char kAboutLogo[] = "Picture1";
inline constexpr char kAboutCompany[] = "Label1";
inline constexpr char kAboutProgram[] = "Label2";
inline constexpr char kAboutVersion[] = "Label3";
inline constexpr char kAboutLicence[] = "Label4";
inline constexpr char kAboutRule[] = "Frame1";

// The box of option `option` (its row in the options table, from 0): "Check1" for 0.
inline std::string OptionBox(int option) { return kOptionBox + std::to_string(option + 1); }

// "ChkRepeat(3)".
inline std::string Indexed(std::string_view base, int index)
{
    return std::string(base) + '(' + std::to_string(index) + ')';
}

}  // namespace vpe::names
