// The companies of DriverCompany.h as each build makes them: the SQLite one on Linux
// through the engine's own library (DriverCompanyEngine.cpp), on Windows through ODBC
// (DriverCompany_win.cpp); the PostgreSQL one alike on both (DriverCompanyPg.cpp).
#pragma once

#include <memory>
#include <string>

#include "DriverCompany.h"
#include "PgServer.h"

std::unique_ptr<TDriverCompany> MakeSqliteDriverCompany();
// Null, with the reason in `skipReason`, where the build has no such company yet.
std::unique_ptr<TDriverCompany> MakePgDriverCompany(const TPgServer& server,
                                                    std::string& skipReason);
