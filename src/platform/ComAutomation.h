// The bridge between the platform's automation objects and COM's IDispatch (Windows
// build only): values converted between TVariant and VARIANT, COM objects seen as
// IAutomationObject (the client side, CreateOleObject's objects) and IAutomationObject
// seen as COM objects (the server side, a COM server's objects and objects handed to one).
//
//   IDispatch* dispatch = DispatchOf(std::make_shared<TMyObject>(), {"Name", "Ping"}, "My.Class1");
//   TVariant object(AutomationObjectOf(dispatch, "My.Class1"));  // takes its own reference
//   dispatch->Release();
//   object.Invoke("Ping", {});  // through IDispatch::GetIDsOfNames and Invoke
//
// Texts are system texts (the ANSI code page) on our side and BSTRs (UTF-16) on COM's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Automation.h"

struct tagVARIANT;
struct IDispatch;

// Writes a copy of the value into `out`, which must hold nothing (VT_EMPTY, as
// VariantInit leaves it); the caller clears it. Empty, Null, the integers, Single,
// Double, Currency, Date, Boolean, strings (BSTR), objects (IDispatch; a COM object
// held by the platform gives its own interface back) and arrays (a SAFEARRAY of
// VARIANT with the same dimensions and bounds). Raises EOleError when a value cannot be
// made (out of memory); `out` is then left empty.
void VariantToOle(const TVariant& value, tagVARIANT& out);

// A copy of a COM value. References (VT_BYREF) are followed; integers that do not fit
// an Integer become Double; DECIMAL becomes Double; arrays of any element type become
// arrays of variants with the same dimensions and bounds; a missing optional
// argument (VT_ERROR with DISP_E_PARAMNOTFOUND) becomes Empty. Any other type raises
// EOleError naming it.
TVariant VariantFromOle(const tagVARIANT& value);

// An automation object over a COM object. It takes a reference of its own and releases
// it when the last copy goes. Invoke looks the name up (GetIDsOfNames) and calls it as a
// method or a property read. An unknown name raises EOleError naming it and `name` (the
// ProgID, for messages); an exception of the server raises EOleError with the server's
// description; any other failure raises EOleSysError with the system's text.
std::shared_ptr<IAutomationObject> AutomationObjectOf(IDispatch* dispatch, std::string name);

// A COM object (IDispatch) over an automation object, returned with a reference count
// of one, the caller's. `methods` are the names GetIDsOfNames knows (without regard to
// case; other names answer DISP_E_UNKNOWNNAME); empty lets every name through for the
// object's Invoke to decide. An exception of Invoke never leaves the object: it becomes
// DISP_E_EXCEPTION with `source` and the exception's message in the EXCEPINFO.
IDispatch* DispatchOf(std::shared_ptr<IAutomationObject> object,
                      std::vector<std::string> methods = {}, std::string source = {});

// The COM objects DispatchOf made in this module that are not yet released: a server
// may be unloaded when none are left.
long LiveDispatchObjects() noexcept;

// The system's text for an HRESULT, in the ANSI code page, without the trailing line
// break, and its code in hexadecimal ("Class not registered (0x80040154)").
std::string OleErrorText(long result);
