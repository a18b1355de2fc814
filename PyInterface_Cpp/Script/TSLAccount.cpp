/*
 * Gives scripts the run's results as attributes of one object and its instruments as a sequence in
 * another. An attribute is looked up afresh in the output at each read. An instrument's object is
 * made when it is first asked for and then kept in a vector that copies of the sequence and its
 * iterators share.
 */
#include "PyInterface_Cpp/Script/TSLAccount.h"

#include <memory>
#include <optional>
#include <vector>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Bridge/ObjWrapper.h"
#include "PyInterface_Cpp/Script/MetaAttr.h"
#include "PyInterface_Cpp/Script/TSLIterable.h"
#include "Simulation/Print.h"

namespace {

const py_key TickerName("Ticker");

struct CStrategyAccount {
  py_object GetAttr(const char* Name) const {
    // A null object stands for a name without a result.
    const std::optional<double> Result = FindResult(Name);
    return Result ? Obj2Py(*Result) : py_object();
  }

  std::optional<double> FindResult(const std::string& Name) const {
    // One lock covers both the test and the read, so the result cannot change between them.
    const auto Guard = LockRun(*pOutput);
    if (!pOutput->HasResult(Name)) return std::nullopt;
    return pOutput->GetResult(Name);
  }

  std::shared_ptr<CSimulOutput> pOutput;
};

struct CStrategyTickers {
  int Count() const { return pBarData->NumTickers(); }

  /// The same object whenever it is asked for again, so that an indicator of its series is found in the memo.
  py_object GetTicker(int Ticker) const {
    // Shifted by one to make room for -1: it is kept in slot 0, instrument 0 in slot 1, and so on.
    py_object& Kept = (*pKept)[Ticker + 1];
    if (!Kept) Kept = MakeBarMetaAttr(Run, Ticker, TimeFrame, TickerName);
    return Kept;
  }

  py_object Subscript(PyObject* Key) const {
    // A name is answered with a plain str of the same text. The length is passed along, so null
    // characters in it are kept.
    if (PyString_Check(Key))
      return Checked(PyString_FromStringAndSize(PyString_AS_STRING(Key), Py_SIZE(Key)));
    const auto Refusal = [&](const char* Fault) {
      return Concat("instrument index ", ValueText(Key), Fault,
                    ": Tickers takes an instrument's index from 0 to ", Count() - 1,
                    ", -1 for instruments by name, or a name");
    };
    // A Python long is refused too, even a small one.
    if (!PyInt_Check(Key)) throw CPyTypeError(Refusal(" is no int or str"));
    // The index -1 is the meta attribute of no instrument, on which they are all found by name.
    const long Ticker = PyInt_AS_LONG(Key);
    // With three instruments, -1 to 2 are accepted, and -2 and 3 are not. Python's count from the
    // end does not apply. The check precedes the cast, so a large index cannot wrap into the
    // range.
    if (Ticker < -1 || Ticker >= Count()) ThrowPyError(PyExc_IndexError, Refusal(" out of range"));
    return GetTicker(static_cast<int>(Ticker));
  }

  TRunLink Run;
  std::shared_ptr<CSimulBarData> pBarData;
  unsigned TimeFrame;
  /// From instrument -1, which stands for none, on; made on demand.
  std::shared_ptr<std::vector<py_object>> pKept;
};

class CStrategyTickerIter : public IPyIter {
public:
  explicit CStrategyTickerIter(CStrategyTickers Tickers) : Tickers(std::move(Tickers)) {}

  // Iteration covers instruments 0 to `Count() - 1` and leaves out the -1 entry.
  int IterLen() const override { return Tickers.Count(); }
  py_object IterItem(int Id) const override { return Tickers.GetTicker(Id); }

private:
  // A copy, so the iterator may outlive the object it came from. It still shares `pKept`, and
  // yields the same objects as subscripts do.
  const CStrategyTickers Tickers;
};

std::shared_ptr<IPyIter> IterateTickers(const CStrategyTickers& Tickers) {
  return std::make_shared<CStrategyTickerIter>(Tickers);
}

}  // namespace

DECLARE_PY_TYPE(CStrategyAccount) {
  return TypeAttributes<CStrategyAccount>("CStrategyAccount").fallback_getter<&CStrategyAccount::GetAttr>();
}

DECLARE_PY_TYPE(CStrategyTickers) {
  return TypeAttributes<CStrategyTickers>("CStrategyTickers")
      .mp_length<&CStrategyTickers::Count>()
      .mp_subscript<&CStrategyTickers::Subscript>()
      .tp_iter<IterateTickers>();
}

py_object GetStrategyAccount(std::shared_ptr<CSimulOutput> pOutput) {
  return Obj2Py(CStrategyAccount{std::move(pOutput)});
}

py_object GetStrategyTickers(std::shared_ptr<CSimulBarData> pBarData, unsigned TimeFrame) {
  // One slot more than there are instruments, for -1. The count is read here, before `pBarData` is
  // moved from.
  auto pKept = std::make_shared<std::vector<py_object>>(pBarData->NumTickers() + 1);
  // Braced initialisers are evaluated from left to right, so the link is made before the pointer
  // is moved into the next member. Reordering the members of `CStrategyTickers` could break this.
  return Obj2Py(CStrategyTickers{MakeRunLink(pBarData), std::move(pBarData), TimeFrame, std::move(pKept)});
}
