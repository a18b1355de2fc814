/*
 * Walks the text once from left to right and cuts it into words, double-quoted strings, comments
 * and single characters. A word with a replacement gives way to it, and every other piece is
 * copied unchanged. The only state kept from piece to piece is whether the walk is inside single
 * quotes, where a double quote or a # opens nothing.
 */
#include "PyInterface_Cpp/Script/WordSubstitution.h"

#include <algorithm>

namespace {

bool StartsWord(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool ContinuesWord(char C) { return StartsWord(C) || (C >= '0' && C <= '9'); }

bool IsEscaped(std::string_view Text, std::size_t Pos) {
  const std::string_view Before = Text.substr(0, Pos);
  return Before.ends_with('\\') && !Before.ends_with("\\\\");
}

// Each of these gives the position after what begins at `Pos`.

std::size_t EndOfWord(std::string_view Text, std::size_t Pos) {
  while (Pos < Text.size() && ContinuesWord(Text[Pos])) ++Pos;
  return Pos;
}

std::size_t EndOfString(std::string_view Text, std::size_t Pos) {
  while (++Pos < Text.size())
    if (Text[Pos] == '"' && !IsEscaped(Text, Pos)) return Pos + 1;
  return Pos;
}

std::size_t EndOfComment(std::string_view Text, std::size_t Pos) {
  // Without a newline `find` gives `npos`, which the minimum turns into the end of the text.
  return std::min(Text.find('\n', Pos), Text.size());
}

}  // namespace

std::string SubstituteWords(std::string_view Text, const TReplacements& Replacements) {
  std::string Result;
  Result.reserve(Text.size());
  bool bInSingleQuotes = false;
  for (std::size_t Pos = 0, End = 0; Pos < Text.size(); Pos = End) {
    const char First = Text[Pos];
    End = Pos + 1;
    if (StartsWord(First)) {
      End = EndOfWord(Text, Pos);
      if (const auto Found = Replacements.find(Text.substr(Pos, End - Pos)); Found != Replacements.end()) {
        // The new text is not scanned again, so with A to B and B to A, "A B" becomes "B A".
        Result += Found->second;
        continue;
      }
    } else if (First == '"' && !bInSingleQuotes) {
      End = EndOfString(Text, Pos);
    } else if (First == '#' && !bInSingleQuotes) {
      End = EndOfComment(Text, Pos);
    } else if (First == '\'' && !IsEscaped(Text, Pos)) {
      bInSingleQuotes = !bInSingleQuotes;
    }
    Result += Text.substr(Pos, End - Pos);
  }
  return Result;
}
