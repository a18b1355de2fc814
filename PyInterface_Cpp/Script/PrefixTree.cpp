/*
 * Sorts labelled paths into a tree by recursion: a group of up to 50 becomes a leaf, and a larger
 * one is divided by one more letter of its labels. The tree holds views, not copies, so the
 * entries must outlive it. For example, 60 labels, 45 beginning with "A" and 15 with "B", give a
 * root with the leaves "A" and "B".
 */
#include "PyInterface_Cpp/Script/PrefixTree.h"

#include <map>

#include "Simulation/Check.h"

namespace {

constexpr std::size_t MaxLeafSize = 50;
constexpr std::size_t MinChildren = 4;
constexpr std::size_t MaxPrefixLength = 1000;  ///< Bounds the recursion.

using TGroup = std::vector<const CLabelledPath*>;

CPrefixNode MakeLeaf(std::string_view Prefix, const TGroup& Group) {
  CPrefixNode Leaf{Prefix, {}, {}};
  for (const CLabelledPath* pEntry : Group) Leaf.Paths.emplace_back(pEntry->Path);
  return Leaf;
}

CPrefixNode MakeNode(std::string_view Prefix, const TGroup& Group) {
  if (Group.size() <= MaxLeafSize) return MakeLeaf(Prefix, Group);
  CHECK_INPUT(Prefix.size() < MaxPrefixLength, "too many labels share too long a prefix");

  // A sorted map, so the children come out in order of their prefixes.
  std::map<std::string_view, TGroup> SubGroups;
  for (const CLabelledPath* pEntry : Group)
    SubGroups[std::string_view(pEntry->Label).substr(0, Prefix.size() + 1)].push_back(pEntry);

  CPrefixNode Node{Prefix, {}, {}};
  for (const auto& [Key, SubGroup] : SubGroups) {
    // Labels that end here are all equal: no further letter can tell them apart.
    CPrefixNode Child = Key == Prefix ? MakeLeaf(Key, SubGroup) : MakeNode(Key, SubGroup);
    // A child that has one to three children hands them up, so a run of letters that all labels
    // share adds no levels. The root itself is never dissolved.
    if (Child.Children.empty() || Child.Children.size() >= MinChildren)
      Node.Children.push_back(std::move(Child));
    else
      for (CPrefixNode& Grandchild : Child.Children) Node.Children.push_back(std::move(Grandchild));
  }
  return Node;
}

}  // namespace

CPrefixNode MakePrefixHierarchy(std::span<const CLabelledPath> Entries) {
  TGroup All;
  for (const CLabelledPath& Entry : Entries) All.push_back(&Entry);
  return MakeNode({}, All);
}

std::string_view GetSYM(std::string_view Path) {
  const std::size_t Slash = Path.rfind('/');
  CHECK_INPUT(Slash != std::string_view::npos && Slash > 0, "0");
  return Path.substr(Slash + 1);
}
