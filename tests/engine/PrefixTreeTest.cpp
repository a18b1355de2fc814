/*
 * Builds trees from labels with MakePrefixHierarchy and compares them as text, to pin down when a
 * list is split, when a node is dissolved into its parent and when splitting ends.
 */
#include "PyInterface_Cpp/Script/PrefixTree.h"

#include "Checks.h"

namespace {

/// A leaf as its number of paths, an inner node as "(prefix:child ...)".
std::string Outline(const CPrefixNode& Node) {
  if (Node.Children.empty()) return std::to_string(Node.Paths.size());
  std::string Text;
  for (const CPrefixNode& Child : Node.Children)
    Text.append(Text.empty() ? "(" : " ").append(Child.Prefix).append(":").append(Outline(Child));
  return Text + ")";
}

std::string OutlineOf(const std::vector<std::pair<std::string, int>>& LabelCounts) {
  std::vector<CLabelledPath> Entries;
  for (const auto& [Label, Count] : LabelCounts) Entries.insert(Entries.end(), Count, {Label, "a/path"});
  return Outline(MakePrefixHierarchy(Entries));
}

TEST(PrefixTree, SplitsLongListsAndDissolvesSmallNodes) {
  // 50 paths stay one leaf; 51 are split by their first character, with upper and lower case kept
  // apart.
  EXPECT_EQ(OutlineOf({{"ax", 25}, {"Ax", 25}}), "50");
  EXPECT_EQ(OutlineOf({{"ax", 26}, {"Ax", 25}}), "(A:25 a:26)");
  // The 70 paths under M are split again, but a node with just three children hands them to its
  // parent. In the next case a fourth child keeps M in place.
  EXPECT_EQ(OutlineOf({{"ax", 40}, {"Sx", 10}, {"Max", 35}, {"Mox", 20}, {"Mux", 15}}),
            "(Ma:35 Mo:20 Mu:15 S:10 a:40)");
  EXPECT_EQ(OutlineOf({{"ax", 40}, {"Max", 35}, {"Mex", 1}, {"Mox", 20}, {"Mux", 15}}),
            "(M:(Ma:35 Me:1 Mo:20 Mu:15) a:40)");
  EXPECT_EQ(OutlineOf({{"Mov", 1}, {"Mov1x", 20}, {"Mov2x", 20}, {"Mov3x", 20}}),
            "(Mov:(Mov:1 Mov1:20 Mov2:20 Mov3:20))");
}

TEST(PrefixTree, EndsWhereLabelsCannotBeToldApart) {
  // 60 equal labels are more than a leaf should hold, but nothing is left to split them by.
  EXPECT_EQ(OutlineOf({{"same", 60}, {"sample", 2}, {"", 70}}), "(:70 same:60 samp:2)");
  EXPECT_REFUSED(OutlineOf({{std::string(100000, 'x'), 51}}), "too many labels share too long a prefix");
}

}  // namespace
