// The Python type "IBarGetter", and what the host and its scripts may do with the current getter.
#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Script/BacktestBarGetter.h"
#include "PyInterface_Cpp/Script/ChartBarGetter.h"
#include "PyInterface_Cpp/Script/Exports.h"

namespace {

using TGetterPtr = std::shared_ptr<IBarGetter>;

/// Keeps the getter of the `with` block alive, whatever becomes of its Python object.
CImmortal<TGetterPtr> pEntered;

void BarGetter__enter__(const TGetterPtr& pGetter) {
  CHECK_INPUT(!GetterMutex->IsHeld(), "!pCurGetter");
  GetterMutex->lock();
  *pEntered = pGetter;
  Evaluation.pCurGetter = pGetter.get();
}

void BarGetter__exit__(PyObject*) {
  // A script cannot end the block that it is being evaluated in.
  CHECK_INPUT(GetterMutex->IsHeld() && Evaluation.NumScopes == 0, "__exit__ without a matching __enter__");
  const TGetterPtr pLeft = std::move(*pEntered);
  Evaluation.pCurGetter = nullptr;
  GetterMutex->unlock();
}

}  // namespace

DECLARE_PY_TYPE(TGetterPtr) {
  return TypeAttributes<TGetterPtr>("IBarGetter")
      .def_kw<BarGetter__enter__>("__enter__")
      .def_kw<BarGetter__exit__>("__exit__");
}

PyObject* NewBarGetter(unsigned TF, PyObject* Bars) {
  return PyEntry([&] {
    std::vector<CBar> ChartBars = List2Vector<CBar>(py_list(Bars));
    return Obj2Py(TGetterPtr(std::make_shared<CBarGetter>(TF, std::move(ChartBars), GetLastPrefetch())));
  });
}

PyObject* GetCurrentBarGetter() {
  return PyEntry([] {
    IBarGetter* pCurGetter = IBarGetter::Current();
    if (!pCurGetter) return py_object::none();
    if (auto* pChart = dynamic_cast<CBarGetter*>(pCurGetter))
      return Obj2Py(TGetterPtr(pChart->shared_from_this()));
    return Obj2Py(static_cast<CBacktestBarGetter*>(pCurGetter)->Detach());
  });
}

void ClearBarGetter(PyObject* Getter) {
  PyEntry([&] { GetT<TGetterPtr>(Getter).reset(); });
}

void PyPushGetter(int Start, int Periods) {
  PyEntry([&] {
    CHECK_INPUT(Periods >= 0);
    CHECK_INPUT(IBarGetter::Current(), "pCurGetter");
    if (IBarGetter::Reader().Stack.empty())
      IBarGetter::Reader().Stack.PushAt(Start, Periods);
    else
      IBarGetter::Push(Start, Periods);
  });
}

void PyPopGetter() {
  PyEntry([] { IBarGetter::Pop(); });
}

int GetPeriods() {
  return PyEntry([] { return IBarGetter::Periods(); });
}

int FirstPeriod() {
  return PyEntry([] { return IBarGetter::Periods() - 1; });
}

int TimeEvent(unsigned TF) {
  return PyEntry([&] { return GetCurrentTimeFrame() == TF ? 1 : 0; });
}

PyObject* GetCAvailableBarError() { return PyEntry(GetTypeObject<CAvailableBarError>); }
