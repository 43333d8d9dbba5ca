#pragma once

#include <regex>
#include <string>

#include "platform/Variant.h"

inline TVariant JobParamsOf(std::initializer_list<const char*> entries) {
  std::vector<TVariant> values;
  for (const char* e : entries) values.emplace_back(e);
  return TVariant::ArrayOf(values);
}

inline TVariant RunParams(const char* queue, const char* company, const char* user,
                          const TVariant& jobParams, const char* database, const char* suffix) {
  return TVariant::ArrayOf({TVariant(queue), TVariant(company), TVariant(user), jobParams,
                            TVariant(database), TVariant(suffix)});
}

// The log's header line carries the time of the run; tests compare the rest byte for byte.
inline std::string WithoutLogTime(const std::string& log) {
  static const std::regex stamp(R"( DateTime: [0-9/]+ [0-9:]+)");
  return std::regex_replace(log, stamp, " DateTime: <time>");
}
