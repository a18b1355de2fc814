/// Lazy series: the Python types "Iterable" and "IIter". Everything runs under the interpreter lock.
#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"

/// Scripts index series from 0 to this.
inline constexpr int MaxSeriesId = 9999;

/// Values by bar. Element 0 is that of the current bar and element i that of i bars before it, in whatever
/// window is current when it is read.
class IIterable {
public:
  /// The length of a constant.
  static constexpr int Unbounded = -1;

  virtual ~IIterable() = default;

  /// The truth of element 0.
  bool __nonzero__() const;
  /// The number of bars in the current window; 0 without a window.
  virtual int __len__() const = 0;
  virtual py_object __str__() const = 0;
  virtual py_object __getitem__(long Id) const = 0;
  /// The elements `i` to `j` - 1, newest first. Refused by default.
  virtual py_list __getslice__(long i, long j) const;
  /// Refused by default. `Kw` is an empty handle for a call without keywords.
  virtual py_object __call__(const py_tuple& Args, const py_dict& Kw) const;

  /// Whether its values may depend on what "Price" stands for where it is read.
  virtual bool ReadsOuterPrice() const { return true; }
  /// The nodes that one read visits.
  virtual int NumNodes() const { return 1; }
};
DECLARE_PY_TYPE(std::shared_ptr<IIterable>);

inline bool IsIterable(PyObject* O) { return IsType<std::shared_ptr<IIterable>>(O); }

/// The series of an "Iterable" object, valid while the object lives.
inline IIterable& SeriesOf(PyObject* O) { return *GetT<std::shared_ptr<IIterable>>(O); }

/// A new "Iterable" object that holds a new `TSeries`.
template <class TSeries, class... TArgs>
py_object NewSeries(TArgs&&... Args) {
  return Obj2Py(std::shared_ptr<IIterable>(std::make_shared<TSeries>(std::forward<TArgs>(Args)...)));
}

inline void CheckSlice(long i, long j) { CHECK_INPUT(0 <= i && i < j && j <= MaxSeriesId, "invalid slice"); }

/// A Python iterator over the items from 0 to `IterLen` - 1, each read when it is reached.
class IPyIter {
public:
  virtual ~IPyIter() = default;

  /// An empty handle after the last item. A read that fails still advances.
  py_object __next__() const { return Pos < IterLen() ? IterItem(Pos++) : py_object(); }
  virtual int IterLen() const = 0;
  virtual py_object IterItem(int Id) const = 0;

private:
  mutable int Pos = 0;
};
DECLARE_PY_TYPE(std::shared_ptr<IPyIter>);
