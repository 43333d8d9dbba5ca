// The audit columns that every INSERT and UPDATE placed in a query receives.
#include <fmt/format.h>

#include "batch/BaseBatchSD.h"
#include "batch/TextUtils.h"
#include "db/SqlText.h"

namespace {

std::string Override(const std::string& override, const std::string& fallback) {
  return Trim(override).empty() ? fallback : override;
}

// Values go between single quotes; a quote inside one is doubled so that no value
// can end the literal early and change the statement.
std::string Quoted(const std::string& value) { return QuoteValue(value, '\''); }

}  // namespace

std::string TdmBatch::BuildAuditSQL(const std::string& statement) {
  const std::string company = Quoted(Override(AuditCompany, CompanyID));
  const std::string user = Quoted(Override(AuditUser, UserID));
  const std::string group = Quoted(Override(AuditGroup, UserGroup));
  const std::string date = Quoted(Override(AuditDate, ServerTimestamp()));

  std::string rest = Trim(statement);
  if (FirstWord(statement).find("UPDATE") != std::string::npos) {
    // No change counter is defined for other kinds: the statement stays as it is
    // (SetQuerySQL refuses to run it without its audit columns).
    if (DBKind == TDBKind::DB2) return statement;
    std::string head;
    CutToken(rest, " SET ", head);
    const std::string table = Trim(ExtractField(head, " ", 2));
    const std::string set =
        fmt::format(" SET COMPANY='{}', MODIFIER='{}', MODI_DATE='{}', ", company, user, date);
    if (DBKind == TDBKind::SqlServer)
      return head + set + " FLAG=(convert(int," + table + ".FLAG))%999+1," + rest;
    return head + set + " FLAG=MOD(" + table + ".FLAG+1,1000), " + rest;
  }

  std::string head;
  CutToken(rest, ")", head);
  head += ",COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG)";
  std::string values;
  if (rest.find("FROM") != std::string::npos) {
    CutToken(rest, "FROM", values);
    values += fmt::format(",'{}','{}','{}','{}',1 FROM ", company, user, group, date);
  } else {
    CutToken(rest, ")", values);
    values += fmt::format(",'{}','{}','{}','{}',1)", company, user, group, date);
  }
  return head + values + rest;
}
