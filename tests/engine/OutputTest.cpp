/*
 * Follows measures through a CSimulOutput: SetOutput starts them, and Update registers closed
 * positions with them and advances them day by day. CSpy takes the place of a real measure and
 * writes its calls into a shared string, so that their order and number can be compared as one
 * text. Further tests use unknown names, a state of the wrong size and a formula that grows too
 * large.
 */
#include <cmath>

#include "tests/engine/Desk.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Notes each call in a diary. Its result, and its state, is the number of its updates.
class CSpy : public ISimulOutput {
public:
  CSpy(std::string& Diary, char Name, const std::shared_ptr<ISimulFunctor>& pSub1 = nullptr,
       const std::shared_ptr<ISimulFunctor>& pSub2 = nullptr)
      : ISimulOutput(1, false, pSub1, pSub2), Diary(Diary), Name(Name) {}

  void Init() override { Diary += Concat('i', Name, ' '); }
  void RegisterPosition(const std::shared_ptr<const CPosition>&) override { Diary += Concat('p', Name, ' '); }
  void Update() override {
    Diary += Concat('u', Name, ' ');
    // The first update does not count as a change, so a curve gets its first point at the second
    // one.
    bUpdated = ++NumUpdates > 1;
  }
  double Result() const override { return NumUpdates; }
  void SaveState(std::vector<int>& Vals, int Offset) override { Vals.at(Offset) = NumUpdates; }
  void RestoreState(const std::vector<int>& Vals, int Offset, int) override { NumUpdates = Vals.at(Offset); }

private:
  // Held by reference: the string has to outlive the spy.
  std::string& Diary;
  const char Name;
  int NumUpdates = 0;
};

struct CRootOfProfit : IPositionFunctor<double> {
  using IPositionFunctor::IPositionFunctor;
  double operator()(const std::shared_ptr<const CPosition>& pPosition) const override {
    return std::sqrt(pPosition->GetRawRealizedPL());
  }
};

TEST(Output, DrivesEachMeasureOncePerDayAfterItsOperands) {
  std::string Diary;
  const auto pShared = std::make_shared<CSpy>(Diary, 'S');
  const auto pFunctor = std::make_shared<CRootOfProfit>(std::make_shared<CSpy>(Diary, 'F'));
  const auto pTop = std::make_shared<CSpy>(Diary, 'T', pFunctor, pShared);
  // A spy is not position-based by itself; pTop becomes so through its operand pFunctor.
  EXPECT_TRUE(pTop->bPositionBased);
  EXPECT_FALSE(pShared->bPositionBased);

  CDesk Desk;
  // pTop is listed under three names, and pShared is both listed and an operand of pTop, yet each
  // letter may occur only once per round in the diary. The 0 beside "idle" keeps the spy X from
  // being started at all.
  Desk.pState->SetOutput({{"a", pTop}, {"b", pShared}, {"c", pTop}},
                         {{"top", {pTop, 7}}, {"idle", {std::make_shared<CSpy>(Diary, 'X'), 0}}},
                         {{"root", CDistributionCurve(pFunctor)}});
  CSimulOutput& Output = *Desk.pState->pOutput;
  Desk.Trade(1, 100);
  Desk.Trade(-1, 109);
  Output.Update({MONDAY, 0});
  Output.Update({MONDAY, 5});
  Output.Update({MONDAY + 1, 0});
  EXPECT_EQ(Diary, "iF iS iT pF pS pT uF uS uT uF uS uT ");
  EXPECT_EQ(Output.GetEvolution("top"), std::pair(TEvolution{{{MONDAY + 1, 0}, 2}}, 7U));
  EXPECT_THAT(Output.GetDistribution("root"), ElementsAre(3));
  // A query updates nothing.
  EXPECT_EQ(Output.GetRunningResult("a"), 2);
  EXPECT_EQ(Output.GetResult("b"), 2);
  EXPECT_EQ(Diary, "iF iS iT pF pS pT uF uS uT uF uS uT ");

  Desk.Trade(1, 100);
  Desk.Trade(-1, 99);
  // A loss of 1 has no real root. The value is worked out in Update, so the refusal comes there
  // and not when the trade closes the position.
  EXPECT_REFUSED(Output.Update({MONDAY + 2, 0}), "!boost::math::isnan(Value)");
}

TEST(Output, AnswersForUnknownNamesAndStatesOfTheWrongSize) {
  std::string Diary;
  CDesk Desk;
  Desk.pState->SetOutput({{"Profit", std::make_shared<CSpy>(Diary, 'P')}}, {}, {});
  CSimulOutput& Output = *Desk.pState->pOutput;

  EXPECT_FALSE(Output.HasResult("x"));
  EXPECT_REFUSED(Output.GetResult("x"), "HasResult(Name)");
  EXPECT_REFUSED(Output.GetType("x"), "iter!=pOutput.end()");
  EXPECT_REFUSED(Output.RestoreDistribution("x", {}), "iter != Distributions.end()");
  EXPECT_THAT(Output.GetEvolution("x").first, IsEmpty());
  EXPECT_THAT(Output.GetDistribution("x"), IsEmpty());
  // A state for an unknown name is passed over and reported as success. One of the wrong size is
  // reported as a failure and leaves the 42 restored before it in place.
  EXPECT_TRUE(Output.RestoreResultState("x", {1, 2}));

  EXPECT_TRUE(Output.RestoreResultState("Profit", {42}));
  EXPECT_EQ(Printed([&] {
              EXPECT_FALSE(Output.RestoreResultState("Profit", {1, 2, 3}));
            }),
            "Profit: 3 != 1\n");
  std::vector<int> State;
  Output.GetResultState("Profit", State);
  EXPECT_THAT(State, ElementsAre(42));
}

TEST(Output, RefusesAFormulaThatDoublesWithoutEnd) {
  std::string Diary;
  auto pFormula = std::make_shared<CSpy>(Diary, 'x');
  const auto Double = [&] {
    // Each step uses the last formula twice, so 65 objects stand for a tree of nearly 2^65 nodes,
    // which nobody could walk to its end. The refusal therefore has to come while the formula is
    // being built.
    for (int i = 0; i < 64; ++i) pFormula = std::make_shared<CSpy>(Diary, 'x', pFormula, pFormula);
  };
  EXPECT_REFUSED(Double(), "NumNodes <= MAXNUMNODES");
}

}  // namespace
