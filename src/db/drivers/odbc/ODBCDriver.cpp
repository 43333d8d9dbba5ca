#include "db/Driver.h"

std::unique_ptr<TDriverConnection> ConnectODBC(const TConnectSettings&) {
  throw EDBEngineError(DBIERR::UnknownDriver, "The ODBC driver is not built in");
}
