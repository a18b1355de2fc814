/*
 * Runs `SubstituteWords` over a table of texts with one fixed set of replacements and compares the
 * results exactly.
 */
#include "PyInterface_Cpp/Script/WordSubstitution.h"

#include <gtest/gtest.h>

TEST(WordSubstitution, ReplacesWholeWordsOutsideCommentsAndDoubleQuotes) {
  const TReplacements Replacements = {{"a", "b"}, {"b", "c"}, {"Period", "14"}, {"_gone", ""}};
  // In `'\\' # a` the backslash is itself escaped, so the quote closes and a comment begins; in
  // `'\' # a' # a` the quote is escaped, so the first `#` is still text.
  const std::pair<const char*, const char*> Cases[] = {
      {"", ""},
      {"Period+Period2+xPeriod+period", "14+Period2+xPeriod+period"},
      {"a b", "b c"},  // what was put in is not read again
      {"3a a3 (_gone)", "3b a3 ()"},
      {"a# a's \"\na", "b# a's \"\nb"},
      {"a # a", "b # a"},
      {R"(a"a # ' a"a)", R"(b"a # ' a"b)"},
      {R"("a\" a" a)", R"("a\" a" b)"},
      {R"("a\\" a)", R"("a\\" b)"},
      {R"("" a "a)", R"("" b "a)"},
      {R"('a # " a' "a")", R"('b # " b' "a")"},
      {R"('\' # a' # a)", R"('\' # b' # a)"},
      {R"('\\' # a)", R"('\\' # a)"},
      {"\303\251a", "\303\251b"},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(SubstituteWords(Text, Replacements), Expected);
}
