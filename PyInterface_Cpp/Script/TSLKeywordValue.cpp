// Screener keywords: values of one item, which an indicator script reads by name and the host computes on
// demand.
#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/TSLBase.h"
#include "PyInterface_Cpp/Script/TSLIterable.h"

namespace {

/// One property of one item, computed at its first successful call.
struct CItemProperty {
  py_object __call__() {
    if (!Cached) Cached = Property.invoke(Item);
    return Cached;
  }

  py_object Item;
  py_object Property;
  py_object Cached;
};

/// A series whose only value is the result of a callable.
class CCallbackIterable : public IIterable {
public:
  explicit CCallbackIterable(py_object Callback) : Callback(std::move(Callback)) {}

  int __len__() const override { return 1; }
  py_object __str__() const override { return py_string("CCallbackIterable"); }
  py_object __getitem__(long Id) const override {
    CHECK_INPUT(Id == 0, "this value is not available");
    return Callback.invoke();
  }

private:
  const py_object Callback;
};

/// Shows an item's keywords to a script, from "__enter__" to "__exit__".
class CKeywordSetter {
public:
  CKeywordSetter(std::shared_ptr<IPersistentScript> pScript, py_dict KeywordDict)
      : pScript(std::move(pScript)), KeywordDict(std::move(KeywordDict)) {}

  void Enter() const {
    const py_list Tags = KeywordDict.keys();
    const py_dict Keywords;
    for (int i = 0; i < Tags.size(); ++i) {
      if (const py_object Shadowed = pScript->CodeDict[Tags[i]]) Saved.setitem(Tags[i], Shadowed);
      Keywords.setitem(Tags[i], NewSeries<CCallbackIterable>(KeywordDict[Tags[i]]));
    }
    // All at once: after a refusal nobody calls "__exit__".
    pScript->CodeDict.update(Keywords);
  }

  void Exit() const {
    const py_list Tags = KeywordDict.keys();
    bool bAllFound = true;
    for (int i = 0; i < Tags.size(); ++i) {
      if (pScript->CodeDict.contains(Tags[i]))
        pScript->CodeDict.delitem(Tags[i]);
      else
        bAllFound = false;
    }
    pScript->CodeDict.update(Saved);
    CHECK_INPUT(bAllFound, "pScript->CodeDict.contains(Key)");
  }

private:
  const std::shared_ptr<IPersistentScript> pScript;
  const py_dict KeywordDict;  ///< By tag, the "CItemProperty" objects.
  const py_dict Saved;        ///< By tag, what the script's namespace held before.
};

}  // namespace

DECLARE_PY_TYPE(CItemProperty) {
  return TypeAttributes<CItemProperty>("CItemProperty").tp_call<&CItemProperty::__call__>();
}

DECLARE_PY_TYPE(std::shared_ptr<CKeywordSetter>) {
  return TypeAttributes<std::shared_ptr<CKeywordSetter>>("CKeywordSetter")
      .def_kw<&CKeywordSetter::Enter>("__enter__")
      .def_kw<&CKeywordSetter::Exit>("__exit__");
}

PyObject* ScreenerKeywords(PyObject* Script, PyObject* Properties, PyObject* TagKeywordDict, PyObject* Item,
                           PyObject* Known) {
  return PyEntry([&] {
    CHECK_ARG(Item, "Item.get()");
    const py_object ScreenedItem(Item);
    const py_dict Tags(TagKeywordDict), KnownValues(Known);
    const py_list Items = py_dict(Properties).items();

    py_dict KeywordDict;
    for (int i = 0; i < Items.size(); ++i) {
      const py_tuple KeyAndProperty(Items[i].get());
      const py_string Key(KeyAndProperty[0].get());
      CItemProperty Property{ScreenedItem, KeyAndProperty[1], KnownValues[Key]};
      CHECK_INPUT(Tags.contains(Key), "TagKeywordDict.contains(Key)");
      KeywordDict.setitem(Tags[Key], Obj2Py(std::move(Property)));
    }

    auto pScript = std::dynamic_pointer_cast<IPersistentScript>(GetT<std::shared_ptr<IIterable>>(Script));
    CHECK_ARG(pScript);
    return Obj2Py(std::make_shared<CKeywordSetter>(std::move(pScript), std::move(KeywordDict)));
  });
}
