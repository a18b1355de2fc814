#include "Simulation/SimulPortfolio.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

/// Walks through recorded items, which must be in order of days.
template <class T>
class CDateYielder {
public:
  explicit CDateYielder(std::vector<std::shared_ptr<const T>> Items) : Items(std::move(Items)) {}

  /// The day of the next item; later than any day if none is left.
  unsigned NextDate() const {
    return NextId < Items.size() ? Items[NextId]->Time.Day : std::numeric_limits<unsigned>::max();
  }

  const std::shared_ptr<const T>& GetNext() {
    const auto& pItem = Items[NextId++];
    CHECK_INPUT(NextDate() >= pItem->Time.Day, "NewDate >= NextDate");
    return pItem;
  }

  const std::vector<std::shared_ptr<const T>> Items;

private:
  std::size_t NextId = 0;
};

template <class T>
class CPortfolioDispatcher final : public ISimulDispatcher<T> {
public:
  CPortfolioDispatcher(int Ticker, const ISimulState& State) : Ticker(Ticker), State(State) {}

  bool Feed(const T& Record) override {
    State.pBarData->Tick(Ticker, Record);
    if (Record.Time.Day >= State.FirstDay) State.pPortfolio->Tick(Ticker, Record);
    return false;
  }

private:
  const int Ticker;
  const ISimulState& State;
};

class CPortfolioSimulState final : public ISimulState {
public:
  explicit CPortfolioSimulState(const CPortfolioSimulOptions& Options)
      : ISimulState(Options, nullptr),
        TradeYielder(Options.Trades),
        DividendYielder(Options.Dividends),
        TransactionYielder(Options.Transactions) {}

  bool IsMarginCall() const override { return false; }

  std::unique_ptr<ISimulDispatcher<CBar>> MakeBarDispatcher(int Ticker) override {
    return std::make_unique<CPortfolioDispatcher<CBar>>(Ticker, *this);
  }
  std::unique_ptr<ISimulDispatcher<CTick>> MakeTickDispatcher(int Ticker) override {
    return std::make_unique<CPortfolioDispatcher<CTick>>(Ticker, *this);
  }

  unsigned GetTickerBegin(int Ticker) override {
    constexpr int NumDaysBeforeTrade = 14;
    if (pPortfolio->GetTickerPosition(Ticker)) return FirstDay;

    // Not before the launch: until then the host may still give its trades their instruments.
    if (FirstTradeDays.empty())
      for (const auto& pTrade : TradeYielder.Items)
        FirstTradeDays.try_emplace(pTrade->GetTicker(), pTrade->Time.Day);
    const auto Found = FirstTradeDays.find(Ticker);
    if (Found == FirstTradeDays.end()) return LastDay;
    return std::max(FirstDay, Types::SubDate(Found->second, NumDaysBeforeTrade));
  }

  /// An instrument that is never held is read for its last day only, whose record it may well lack.
  bool ReadsPrices(int Ticker) const override {
    return pPortfolio->GetTickerPosition(Ticker) || FirstTradeDays.contains(Ticker);
  }

  void PostDayEnd(unsigned Day) override {
    while (true) {
      const unsigned Due =
          std::min({TradeYielder.NextDate(), DividendYielder.NextDate(), TransactionYielder.NextDate()});
      if (Due > Day) break;
      if (TradeYielder.NextDate() == Due) ReplayTrade(TradeYielder.GetNext());
      if (DividendYielder.NextDate() == Due) pAccount->ProcessDividend(DividendYielder.GetNext());
      if (TransactionYielder.NextDate() == Due) pAccount->ProcessTransaction(TransactionYielder.GetNext());
    }
    ISimulState::PostDayEnd(Day);
  }

private:
  void ReplayTrade(const std::shared_ptr<const CTrade>& pTrade) {
    const double Balance = pAccount->GetBalance();
    pTrade->AccountBalance = Balance;
    const auto pPosition = pAccount->ProcessTrade(pTrade);
    // Another run may be writing its own balance into the same trade.
    if (pPosition->Trades.size() == 1) pPosition->EntryBalance = Balance;
  }

  CDateYielder<CTrade> TradeYielder;
  CDateYielder<CDividend> DividendYielder;
  CDateYielder<CTransaction> TransactionYielder;
  std::unordered_map<int, unsigned> FirstTradeDays;  ///< By instrument.
};

}  // namespace

std::shared_ptr<ISimulState> PortfolioFactory(const CPortfolioSimulOptions& Options) {
  return std::make_shared<CPortfolioSimulState>(Options);
}
