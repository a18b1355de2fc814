// The Python type "IBarGetter", and what the host and its scripts may do with the current getter.
#include <Python.h>

#include <memory>
#include <utility>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Script/BacktestBarGetter.h"
#include "PyInterface_Cpp/Script/ChartBarGetter.h"
#include "PyInterface_Cpp/Script/Exports.h"

namespace {

using TGetterPtr = std::shared_ptr<IBarGetter>;

/// Keeps the getter of the `with` block alive, whatever becomes of its Python object.
CImmortal<TGetterPtr> pEntered;
bool bBlockOpen = false;  ///< Guarded by `GetterMutex`.

/// Whether the calling thread is directly inside a `with` block, and not in a script evaluated there.
bool IsInBlock() { return GetterMutex->IsHeld() && bBlockOpen && Evaluation.NumScopes == 0; }

void EndBlock() {
  bBlockOpen = false;
  Evaluation.pCurGetter = nullptr;
  GetterMutex->unlock();
}

/// A thread can end inside a block, by leaving a generator suspended there. No other could then end it.
struct CEndBlockWithThread {
  ~CEndBlockWithThread() {
    if (IsInBlock()) EndBlock();
  }
};

void BarGetter__enter__(const TGetterPtr& pGetter) {
  static thread_local const CEndBlockWithThread AtThreadEnd;
  CHECK_INPUT(!GetterMutex->IsHeld(), "!pCurGetter");
  GetterMutex->lock();
  bBlockOpen = true;
  const TGetterPtr pAbandoned = std::exchange(*pEntered, pGetter);
  Evaluation.pCurGetter = pGetter.get();
}

void BarGetter__exit__(PyObject*) {
  CHECK_INPUT(IsInBlock(), "__exit__ without a matching __enter__");
  const TGetterPtr pLeft = std::move(*pEntered);
  EndBlock();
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
