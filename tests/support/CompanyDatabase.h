// A database component of the company fixture, named "dbnTest", connected on demand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/DBTables.h"
#include "fixtures/EngineError.h"
#include "fixtures/SqliteCompany.h"

// The caller owns the returned database, which has no owner. Its DatabaseName "dbnTest" is the
// name that queries from MakeQuery refer to. The user, password and database name go in as
// "KEY=value" lines of Params.
inline std::unique_ptr<TDatabase> MakeDatabase(const std::string& alias,
                                               const std::string& databaseName,
                                               const std::string& password = "Pw-7f3c!q") {
  auto db = std::make_unique<TDatabase>(nullptr);
  db->DatabaseName = "dbnTest";
  db->AliasName = alias;
  db->Params.Add("USER NAME=sa");
  db->Params.Add("PASSWORD=" + password);
  db->Params.Add("DATABASE NAME=" + databaseName);
  return db;
}

// The query is tied to the database named "dbnTest", so a database from MakeDatabase must exist
// for it. The SQL is added as a single line.
inline std::unique_ptr<TQuery> MakeQuery(const std::string& sql) {
  auto query = std::make_unique<TQuery>(nullptr);
  query->DatabaseName = "dbnTest";
  query->SQL.Add(sql);
  return query;
}
