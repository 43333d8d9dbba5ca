// The run's HTML log and the message lookup of TdmBatch.
#include "batch/BaseBatchSD.h"
#include "batch/TextUtils.h"
#include "platform/DateUtils.h"
#include "platform/Paths.h"

namespace {

const char* const MakerHomePage = "http://www.halvora.com";

}  // namespace

void TdmBatch::AddLogHeader() {
  LogLines->Add("<HTML>");
  LogLines->Add("<BODY>");
  LogLines->Add("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#0000FF\" BACKGROUND=\"rightbg.gif\">");
  LogLines->Add("<FONT SIZE=3>");
  LogLines->Add("<PRE>");
  LogLines->Add(HtmlEscape("LogFile of " + BatchID + " User :" + UserID +
                           " DateTime: " + DateTimeToStr(Now())));
  LogLines->Add(LogRule);
}

void TdmBatch::StartLog() {
  if (!LogEnabled) return;
  // Lines written before the start (a check that failed) stay in front of the rest.
  if (LogLines) return;
  LogLines = std::make_unique<TLogLines>();
  AddLogHeader();
}

void TdmBatch::WriteLog(const std::string& text) {
  if (!LogEnabled) return;
  // A run that stopped before its log was started still tells the reader why.
  if (!LogLines) StartLog();
  LogLines->Add(HtmlEscape(text));
}

std::string TdmBatch::LogFileName() const { return LogFolder + QueueID + LogNameSuffix + ".htm"; }

bool TdmBatch::SaveLog() {
  if (!LogEnabled) return true;
  if (!LogLines) StartLog();
  bool result = false;
  LogLines->Add("</PRE>");
  LogLines->Add("<CENTER>");
  LogLines->Add(std::string("<A HREF=\"") + MakerHomePage +
                "\"><IMG SRC=\"logos64.gif\" ALT=\"Halvora\" border=0></A>");
  LogLines->Add("</CENTER>");
  LogLines->Add("</BODY>");
  LogLines->Add("</HTML>");
  const std::string name = QueueID + LogNameSuffix;
  if (NameLeavesFolder(name)) {
    // The name comes from the caller: it must not place the file outside LogFolder.
    AddErrorMessage("Log file name '" + name + "' is not a plain file name; log not written");
  } else if (LogFolder.empty()) {
    // No BATCHPath: a log that was asked for has nowhere to go, which the run must say
    // rather than drop the lines unnoticed (or write them into whatever the current folder is).
  } else {
    try {
      // Only a file actually written counts: a folder that cannot be made loses the log.
      if (DirectoryExists(LogFolder) || ForceDirectories(LogFolder)) {
        LogLines->SaveToFile(LogFileName());
        result = true;
      }
    } catch (...) {
    }
  }
  LogLines.reset();
  return result;
}

std::string TdmBatch::LookupMessage(const std::string& type, const std::string& code) {
  std::string result;
  qryMsg->Close();
  qryMsg->ParamByName("IDType").SetAsString(type);
  qryMsg->ParamByName("IDCode").SetAsString(code);
  qryMsg->Open();
  if (!qryMsg->Eof()) result = qryMsg->FieldByName("MSG").AsString();
  return result;
}

std::string TdmBatch::GetMessageText(const std::string& type, const std::string& code,
                                     const std::string& defaultText) {
  const std::string fallback = Trim(defaultText);
  try {
    std::string result = LookupMessage(type, code);
    if (result.empty())
      result =
          !fallback.empty() ? fallback : "MessageType: " + type + "\r" + "MessageCode: " + code;
    return result;
  } catch (const std::exception& e) {
    AddErrorMessage("(" + std::string(e.what()) + ")");
    return "";
  }
}
