#include "Simulation/SimulPortfolio.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>

namespace {

/// How the run's log names a recorded item: by its kind and its place in the host's list, from 0.
std::string Describe(const CTrade& Trade, std::size_t Id) {
  return Concat("trade ", Id, " (day ", Trade.Time.Day, ", second ", Trade.Time.Seconds, ", instrument ",
                Trade.GetTicker(), ")");
}
std::string Describe(const CDividend& Dividend, std::size_t Id) {
  return Concat("dividend ", Id, " (day ", Dividend.Time.Day, ", instrument ", Dividend.Ticker, ")");
}
std::string Describe(const CTransaction& Transaction, std::size_t Id) {
  return Concat("transaction ", Id, " (day ", Transaction.Time.Day, ")");
}

/// Walks through recorded items, which must be in order of days. Those of one day go in time order, keeping
/// their order among equal times, and those without a time go first of all.
template <class T>
class CDateYielder {
public:
  struct CItem {
    std::shared_ptr<const T> pItem;
    std::size_t Id;                ///< Its place in the host's list.
    std::size_t Overtakes = NONE;  ///< The first item of the list that it is booked before, if any.
  };
  static constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();

  explicit CDateYielder(const std::vector<std::shared_ptr<const T>>& Listed) {
    Items.reserve(Listed.size());
    for (std::size_t Id = 0; Id < Listed.size(); ++Id) Items.push_back({Listed[Id], Id});
    const auto DayOf = [](const CItem& Item) { return Item.pItem->Time.Day; };
    // Not std::ranges::stable_partition: clang 14 cannot form the subrange that it returns.
    const auto Timed =
        std::stable_partition(Items.begin(), Items.end(), [&](const CItem& Item) { return !DayOf(Item); });
    for (auto Day = Timed; Day != Items.end();) {
      const auto DayEnd =
          std::find_if(Day, Items.end(), [&](const CItem& Item) { return DayOf(Item) != DayOf(*Day); });
      std::ranges::stable_sort(Day, DayEnd, {}, [](const CItem& Item) { return Item.pItem->Time.Seconds; });
      Day = DayEnd;
    }
    std::size_t FirstLeft = NONE;  // of the items from here on
    for (auto Item = Items.rbegin(); Item != Items.rend(); ++Item) {
      if (FirstLeft < Item->Id) Item->Overtakes = FirstLeft;
      FirstLeft = std::min(FirstLeft, Item->Id);
    }
  }

  /// The day of the next item; later than any day if none is left.
  unsigned NextDate() const {
    return NextId < Items.size() ? Items[NextId].pItem->Time.Day : std::numeric_limits<unsigned>::max();
  }

  const CItem& GetNext() {
    const CItem& Item = Items[NextId++];
    CHECK_INPUT(NextDate() >= Item.pItem->Time.Day, "NewDate >= NextDate");
    return Item;
  }

  /// Those that have not been booked.
  std::span<const CItem> Left() const { return std::span(Items).subspan(NextId); }

  std::vector<CItem> Items;  ///< In the order in which they are booked.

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
      for (const auto& Trade : TradeYielder.Items)
        FirstTradeDays.try_emplace(Trade.pItem->GetTicker(), Trade.pItem->Time.Day);
    const auto Found = FirstTradeDays.find(Ticker);
    if (Found == FirstTradeDays.end()) return LastDay;
    return std::max(FirstDay, Types::SubDate(Found->second, NumDaysBeforeTrade));
  }

  /// An instrument that is never held is read for its last day only, whose record it may well lack.
  bool ReadsPrices(int Ticker) const override {
    return pPortfolio->GetTickerPosition(Ticker) || FirstTradeDays.contains(Ticker);
  }

  void PostDayEnd(unsigned Day) override {
    if (!FirstDayEnd) FirstDayEnd = Day;
    while (true) {
      const unsigned Due =
          std::min({TradeYielder.NextDate(), DividendYielder.NextDate(), TransactionYielder.NextDate()});
      if (Due > Day) break;
      if (TradeYielder.NextDate() == Due) ReplayTrade(Book(TradeYielder, Day));
      if (DividendYielder.NextDate() == Due) pAccount->ProcessDividend(Book(DividendYielder, Day));
      if (TransactionYielder.NextDate() == Due) pAccount->ProcessTransaction(Book(TransactionYielder, Day));
    }
    LastDayEnd = Day;
    ISimulState::PostDayEnd(Day);
  }

  void PostRun() override {
    ReportLeft(TradeYielder);
    ReportLeft(DividendYielder);
    ReportLeft(TransactionYielder);
  }

private:
  /// The next item, with a line in the log if it is booked out of its day or out of the host's order.
  template <class T>
  const std::shared_ptr<const T>& Book(CDateYielder<T>& Yielder, unsigned Day) {
    const auto& Item = Yielder.GetNext();
    const T& Booked = *Item.pItem;
    if (!Booked.Time.Day)
      Log.Line("Booked at the first day end, ", Day, ", having no time: ", Describe(Booked, Item.Id));
    else if (Booked.Time.Day < FirstDayEnd)
      Log.Line("Booked at the first day end, ", Day, ", after its day: ", Describe(Booked, Item.Id));
    else if (Item.Overtakes != Yielder.NONE)
      Log.Line("Booked in time order, before item ", Item.Overtakes,
               " of its list: ", Describe(Booked, Item.Id));
    return Item.pItem;
  }

  /// A line in the log for each item that the run has not reached.
  template <class T>
  void ReportLeft(const CDateYielder<T>& Yielder) {
    for (const auto& Item : Yielder.Left()) {
      if (LastDayEnd)
        Log.Line("Not booked, after the last day end, ", LastDayEnd, ": ", Describe(*Item.pItem, Item.Id));
      else
        Log.Line("Not booked, as the run read no records: ", Describe(*Item.pItem, Item.Id));
    }
  }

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
  unsigned FirstDayEnd = 0, LastDayEnd = 0;          ///< 0 before the first.
};

}  // namespace

std::shared_ptr<ISimulState> PortfolioFactory(const CPortfolioSimulOptions& Options) {
  return std::make_shared<CPortfolioSimulState>(Options);
}
