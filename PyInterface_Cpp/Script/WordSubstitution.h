#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

/// Words, and the texts that take their places.
using TReplacements = std::unordered_map<std::string_view, std::string_view>;

/// Script text with whole words replaced, in one pass. Comments and double-quoted strings stay as they are;
/// single-quoted strings count as code.
std::string SubstituteWords(std::string_view Text, const TReplacements& Replacements);
