/*
 * Converts curves between C++ points and Python lists of pairs, and serves histograms and curve
 * files to the host in that form. The exported functions do their work inside `PyEntry`,
 * conversions included.
 */
#include "PyInterface_Cpp/Results/PythonCurves.h"

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Results/EvolutionFile.h"
#include "PyInterface_Cpp/Results/Exports.h"
#include "PyInterface_Cpp/Results/Histogram.h"

py_list Evolution2Py(const TEvolution& Points, const TTimeRangePtr& pRange) {
  const py_gil_lock Lock;
  py_list List;
  for (const auto& [Time, Value] : Points)
    List.append(make_tuple(Obj2Py(CTime(Time, pRange)), py_float(Value)));
  return List;
}

TEvolution Py2Evolution(const py_list& List) {
  const py_gil_lock Lock;
  TEvolution Points;
  for (int i = 0; i < List.size(); ++i) {
    // Each vertex has to be a pair, which is checked before its items are read.
    const py_tuple Vertex(List[i].get());
    CHECK_ARG(Vertex.size() == 2, "Vertex.size()==2");
    const CSimpleTime Time = Py2Time(Vertex[0].get());
    Points.emplace_back(Time, PyFloat_AsDouble(Vertex[1].get()));
    // `PyFloat_AsDouble` returns -1.0 on failure, which is also a valid value, so only Python's
    // error indicator tells them apart.
    AssertNoPyError();
  }
  return Points;
}

PyObject* GetDistributionCurve(PyObject* Values, int N) {
  return PyEntry([&] {
    const py_list List(Values);
    // The histogram works on plain doubles, so every item is converted before any bin is made.
    std::vector<double> Numbers(List.size());
    for (int i = 0; i < List.size(); ++i) Numbers[i] = py_float(List[i].get()).tofloat();

    py_list Curve;
    for (const CBin& Bin : MakeHistogram(Numbers, N))
      Curve.append(make_tuple(py_float(Bin.LowerEdge), py_int(Bin.Count)));
    return Curve;
  });
}

PyObject* GetFileEvolutionList(const char* Path, PyObject* TimeRange) {
  return PyEntry([&] {
    const TTimeRangePtr pRange = Py2TimeRange(TimeRange);
    CHECK_ARG(Path);
    return Evolution2Py(ReadEvolutionFile(Path), pRange);
  });
}
