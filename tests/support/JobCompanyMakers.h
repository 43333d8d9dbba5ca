// The SQLite company of JobCompany.h as each build makes it: on Linux through the
// engine's own library and the registry file (JobCompanyEngine.cpp), on Windows through
// the SQLite ODBC driver and the system's registry (JobCompany_win.cpp). The PostgreSQL
// company is the same on both (JobCompany.cpp).
#pragma once

#include <memory>
#include <string>

#include "JobCompany.h"

std::unique_ptr<TJobCompany> MakeSqliteJobCompany(const TJobSetup& setup);

// The alias line the setup adds ("BATCH ROWS=3"); empty for row by row.
std::string JobAliasBatchRows(const TJobSetup& setup);
