// The catalogue of the host's script sources.
#include <Python.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/PrefixTree.h"

namespace {

using TEntries = std::vector<CLabelledPath>;

/// A category is copied each time that it is named, so a few dozen that each name the next twice never end.
constexpr int MaxCategories = 100'000;

/// The paths in their own order, each as often as the category lists it.
py_list CleanCategory(const TEntries& Paths, const py_list& Category) {
  // Order and repeats come from different sides: with the paths a, b, c and the category [b, a, b,
  // x], the result is [a, b, b]. Entries that are not among the paths drop out.
  std::unordered_map<std::string, int> Counts;
  for (int i = 0; i < Category.size(); ++i) ++Counts[Category[i].tostr()];
  py_list Clean;
  for (const CLabelledPath& Entry : Paths) {
    const auto Found = Counts.find(Entry.Path);
    if (Found == Counts.end()) continue;
    for (int i = 0; i < Found->second; ++i) Clean.append(py_string(Entry.Path));
  }
  return Clean;
}

py_object GetCleanHierarchy(const TEntries& Paths, const py_object& H, int& NumCategories) {
  // The count is shared by the whole recursion and includes lists as well as dictionaries. One
  // that is reached twice counts twice.
  CHECK_INPUT(++NumCategories <= MaxCategories, "too many categories");
  if (H && PyList_Check(H.get())) return CleanCategory(Paths, py_list(H.get()));
  CHECK_ARG(H && PyDict_Check(H.get()), "H.isdict()");
  // Bounds the depth, which the count above does not: a dictionary that contains itself would
  // recurse without end.
  const CRecursionGuard Guard;
  const py_list Items = py_dict(H.get()).items();
  py_dict Clean;
  for (int i = 0; i < Items.size(); ++i) {
    const py_tuple Item(Items[i].get());
    // A value under a str key is taken over as it is, uncut. Only the values under other keys are
    // cleaned.
    Clean.setitem(Item[0], Item[0].isstr() ? Item[1] : GetCleanHierarchy(Paths, Item[1], NumCategories));
  }
  return Clean;
}

// A leaf becomes a dictionary whose one entry is its list of paths, and an inner node one with an
// entry for each child, under the child's prefix. The texts are copied, so the result no longer
// depends on the entries.
py_dict Node2Py(const CPrefixNode& Node) {
  py_dict Dict;
  if (Node.Children.empty()) {
    py_list Paths;
    for (const std::string_view Path : Node.Paths) Paths.append(py_string(std::string(Path)));
    Dict.setitem("", Paths);
  }
  for (const CPrefixNode& Child : Node.Children)
    Dict.setitem(py_string(std::string(Child.Prefix)), Node2Py(Child));
  return Dict;
}

}  // namespace

PyObject* GetSourceHierarchy(PyObject* Paths, PyObject* H, PyObject* Names) {
  return PyEntry([&] {
    const py_list PathList(Paths);
    const py_dict NameDict(Names), Hierarchy(H);

    // The trees point into these two vectors, so they are filled completely before a tree is made.
    TEntries ByFileName, ByName;
    for (int i = 0; i < PathList.size(); ++i) {
      const py_object PathObject = PathList[i];
      const std::string Path = PathObject.tostr();
      ByFileName.push_back({std::string(GetSYM(Path)), Path});
      // A path without a naming, or with an empty name, is missing from "names" but still listed
      // under "alphabetical".
      if (const py_object Naming = NameDict[PathObject]) {
        const std::string Name = py_tuple(Naming.get())[1].tostr();
        if (!Name.empty()) ByName.push_back({Name, Path});
      }
    }

    int NumCategories = 0;
    // This is a new dictionary, so the additions below leave the caller's own unchanged. They
    // replace categories of the same key.
    py_dict Catalogue(GetCleanHierarchy(ByFileName, Hierarchy, NumCategories).get());
    if (!ByFileName.empty()) Catalogue.setitem("alphabetical", Node2Py(MakePrefixHierarchy(ByFileName)));
    if (!ByName.empty()) Catalogue.setitem("names", Node2Py(MakePrefixHierarchy(ByName)));
    return Catalogue;
  });
}
