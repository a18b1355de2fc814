/// Splits a long list of script paths into short ones, by the first letters of their labels.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CLabelledPath {
  std::string Label;
  std::string Path;
};

/// A leaf has paths and no children. Its texts point into the entries that the tree was made from.
struct CPrefixNode {
  std::string_view Prefix;  ///< What the labels beneath it begin with; empty at the root.
  std::vector<std::string_view> Paths;
  std::vector<CPrefixNode> Children;
};

/// A tree whose leaves list, in the order given, at most 50 paths, or any number with one and the same label.
/// An inner node of fewer than four children is dissolved into its parent.
CPrefixNode MakePrefixHierarchy(std::span<const CLabelledPath> Entries);

/// The file name: what follows the last "/", which must not be the path's first character.
std::string_view GetSYM(std::string_view Path);
