#include "PyInterface_Cpp/Script/DryRun.h"

namespace NFuns {
namespace {

CBar SyntheticBar(double First, double High, double Low, double Last) {
  const CTime Time(20010101, 0, Types::GetDefaultTimeRange());
  return {Time, 10000, First, First, High, High, Low, Low, Last, Last};
}

CDryRunGetter& DryRun(const char* Refusal = "pCurGetter") {
  CHECK_INPUT(GetterMutex->IsHeld(), Refusal);
  return *Evaluation.pDryRun;
}

const CBar& GetCurrentBar(int Id) { return DryRun().GetBar(GetTopStart() + Id); }
CBarRange GetCurrentBars(int From, int To) { return DryRun().GetBars(GetTopStart() + From, To - From); }
void PushGetter(int Start, int Periods) { DryRun().Stack.Push(Start, Periods); }
void PopGetter() { DryRun(CWindowStack::NoWindow).Stack.Pop(); }
int Periods() { return DryRun(CWindowStack::NoWindow).Stack.Periods(); }

std::vector<py_object> KeysOf(const CPriceLevel* pLevel) {
  std::vector<py_object> Keys;
  for (; pLevel; pLevel = pLevel->pOuter) Keys.push_back(pLevel->pPrice->Key);
  return Keys;
}

bool HasKeys(const CPriceLevel* pLevel, const std::vector<py_object>& Keys) {
  for (const py_object& Key : Keys) {
    if (!pLevel || pLevel->pPrice->Key != Key) return false;
    pLevel = pLevel->pOuter;
  }
  return !pLevel;
}

}  // namespace

CDryRunScope::CDryRunScope(CDryRunGetter& Getter)
    : Hooks({GetCurrentBar, GetCurrentBars, PushGetter, PopGetter, Periods}) {
  CHECK_INPUT(!Evaluation.pDryRun, "!bProcessing");
  Evaluation.pDryRun = &Getter;
}

// The prices differ from bar to bar, so that a script which divides by a difference does not fail.

const CBar& CDryRunGetter::GetBar(int BarsAgo) {
  SetMax(BarsAgo + 1);
  const double X = BarsAgo * 0.5;
  const double Price = (X * X + 5.22) - X;
  Bars.assign(1, SyntheticBar(Price, Price + 0.1, Price, Price + 0.05));
  return Bars.front();
}

CBarRange CDryRunGetter::GetBars(int BarsAgo, int NumBars) {
  const int Reach = BarsAgo + NumBars;
  SetMax(Reach);
  const double First = Reach * 0.1 + 0.33;
  const double Last = 0.3 + First;
  Bars.assign(NumBars, SyntheticBar(First, Last, Last, Last));
  return CBarRange(Bars);
}

bool CDryRunGetter::PreGet(const CIndicScript& Script, int Period, int Id) {
  const int End = GetStart() + Id;
  const int Len = Period ? Period : Stack.Periods();
  const bool bReadsPrices = Script.Price.bReadsOuterPrice;
  const CPriceLevel* pPrices = bReadsPrices ? Evaluation.pPrices : nullptr;
  int& Oldest = MaxProcessedId[{Script.Fun, Len, pPrices}];
  if (End < Oldest) return false;
  Oldest = End;

  // A slice is computed ahead on the measured indicator's own prices or on its caller's. What is read on
  // others, such as the price of an indicator it reads, is left to be computed when it is read: on the
  // wrong prices it would fill nothing that is looked up, and might read bars that nothing needs.
  const bool bOnCallerPrice = bReadsPrices && !HasKeys(pPrices, OwnPrices);
  if (bOnCallerPrice && !HasKeys(pPrices, CallerPrices)) return true;
  int Deepest = End;
  std::erase_if(SubSlices, [&](const CIndicSlice& Slice) {
    const bool bSame =
        Slice.Script.Fun == Script.Fun && Slice.Len == Len && Slice.bOnCallerPrice == bOnCallerPrice;
    if (bSame) Deepest = std::max(Deepest, Slice.End);
    return bSame;
  });
  SubSlices.insert(SubSlices.begin(), {Script, Len, Deepest, bOnCallerPrice});
  return true;
}

void CDryRunGetter::SetPrices(const CIndicPrice& OwnPrice) {
  CallerPrices = KeysOf(Evaluation.pPrices);
  const CPriceScope Own(OwnPrice);
  OwnPrices = KeysOf(Evaluation.pPrices);
}

}  // namespace NFuns
