/// What a run is made from, and what it is resumed from.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Simulation/Output.h"

struct CSimulOptions {
  int FirstDay = 0;  ///< Earlier records only warm up the bar buffers.
  int LastDay = 0;
  std::vector<CTickerInfo> Tickers;  ///< The extension of the last path chooses bars or ticks for all.
  std::vector<double> CurrencyRates;
  int InitialCash = 0;
  int MaxLeverage = 0;
  float MarginCall = 0;
  float FixedCommission = 0;
  float CommissionRate = 0;
};

/// Adds the recorded items to replay, each list in order of days.
struct CPortfolioSimulOptions : CSimulOptions {
  std::vector<std::shared_ptr<const CTrade>> Trades;
  std::vector<std::shared_ptr<const CDividend>> Dividends;
  std::vector<std::shared_ptr<const CTransaction>> Transactions;
};

/// The state that an earlier run reached.
struct CSimulStateData {
  /// What replaying a position's trades does not bring back.
  struct CTradePos {
    double LastPrice;
    double MaxAdvPriceExcursion;
    double MaxFavPriceExcursion;
    double MaxAdvValExcursion;
    double MaxFavValExcursion;
  };

  /// An open order with its exit distances. The run takes over the record itself, and files a copy only of
  /// one that is closed or stands in the book of a run that has not ended.
  struct CPosOrder {
    std::shared_ptr<const COrder> pOrder;
    double StopLoss = 0;
    double TrailingStop = 0;
    double TakeProfit = 0;
    std::shared_ptr<ITickStrategy> pStrategy = nullptr;
  };

  std::map<std::shared_ptr<const CTrade>, CTradePos> TradePositions;  ///< By the position's first trade.
  std::map<std::string, TEvolution> Evolutions;
  std::vector<std::shared_ptr<const CTransaction>> Transactions;
  std::vector<std::shared_ptr<const CDividend>> Dividends;
  std::vector<std::shared_ptr<const CTrade>> Trades;  ///< In time order.
  std::vector<CPosOrder> Orders;
  unsigned LastDay = 0;  ///< 0 for none.
};
