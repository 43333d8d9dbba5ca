// Text helpers of the batch framework, shared by the framework and the jobs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Variant.h"

// Cuts S at the first separator: T gets the text before it, S the text after it.
// Without a separator T gets all of S and S becomes empty.
void CutToken(std::string& s, std::string_view separator, std::string& token);
// The n-th field (from 1) of S cut at every separator; empty when S has fewer fields.
std::string ExtractField(std::string_view s, std::string_view separator, int n);
TVariant IIF(bool condition, const TVariant& a, const TVariant& b);
// Replaces every occurrence of oldText by newText, searching again from the start
// after each replacement; when newText itself holds oldText, each occurrence is
// replaced once, left to right, so it cannot loop. Nothing happens when the two are
// equal without regard to case. Trims the result when trim is true.
std::string ReplaceAll(std::string_view s, std::string_view oldText, std::string_view newText,
                       bool trim);
// The text with each quote character doubled, so that it stays one literal between
// two such quote characters whatever it holds.
std::string QuoteValue(std::string_view value, char quote);
// "<", ">" and "&" escaped for a line of an HTML page.
std::string HtmlEscape(std::string_view text);

// Reads an element of a parameter array: index, first and second sub-index (-1: none).
// An index outside the array's bounds raises the variant's bound error.
TVariant GetParamValue(const TVariant& params, uint16_t index, int subIndex1 = -1,
                       int subIndex2 = -1);
