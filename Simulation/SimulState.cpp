/*
 * Sets up what one run shares and moves it from created through running to done or failed. The
 * constructor checks the options and links bar data, portfolio, account and order manager, which
 * share the state lock that comes with the bar data. `SetOutput` has to come before `Start`, which
 * refuses a second launch. `Stop` fixes the elapsed time and publishes the end in both the phase
 * and the shared lock.
 */
#include "Simulation/SimulState.h"

#include <chrono>
#include <string_view>

namespace {

// Only the last instrument's path decides for the whole run, and an empty list counts as bars.
bool HasTickData(const std::vector<CTickerInfo>& Tickers) {
  if (Tickers.empty()) return false;
  const std::string_view Path = Tickers.back().Path;
  CHECK_INPUT(Path.size() > 4, "I.size() > 4");
  CHECK_INPUT(Path.ends_with(".bar") || Path.ends_with(".tic"), "Ext == \".bar\" || Ext == \".tic\"");
  return Path.ends_with(".tic");
}

std::shared_ptr<CSimulBarData> MakeBarData(const CSimulOptions& Options, bool bTickData) {
  CHECK_INPUT(Options.InitialCash > 0);
  // Such a run would read nothing, and say nothing.
  CHECK_INPUT(Options.FirstDay <= Options.LastDay);
  return std::make_shared<CSimulBarData>(Options.Tickers, Options.CurrencyRates, bTickData, Options.FirstDay);
}

/// Wraps around, so only differences mean anything.
std::uint32_t NowMs() {
  // The unsigned difference survives one wrap: from 4294967290 to 10 gives 16 ms.
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch() /
                                    std::chrono::milliseconds(1));
}

}  // namespace

// The initialisers run in the order of declaration in the class, and several read members set
// before them, so reordering those declarations would break this.
ISimulState::ISimulState(const CSimulOptions& Options, std::shared_ptr<ITickStrategy> pStrategy)
    : Tickers(Options.Tickers),
      FirstDay(Options.FirstDay),
      LastDay(Options.LastDay),
      bHasTickData(HasTickData(Tickers)),
      pBarData(MakeBarData(Options, bHasTickData)),
      pStateLock(pBarData->pStateLock),
      pPortfolio(std::make_shared<CSimulPortfolio>(pStateLock)),
      pAccount(std::make_shared<CSimulAccount>(pPortfolio, Options.InitialCash, Options.MaxLeverage,
                                               Options.MarginCall)),
      pOrder(std::make_shared<CSimulOrderManager>(pBarData, pAccount, static_cast<int>(Tickers.size()),
                                                  Options.FixedCommission, Options.CommissionRate)),
      pStrategy(std::move(pStrategy)) {
  // Set afterwards because the order manager needs the account, which in turn needs the portfolio.
  pPortfolio->SetOrderManager(pOrder);
}

ISimulState::~ISimulState() { PrintLine("- ~ISimulState()"); }

// With a restored day of 100 and a first day of 98, day 97 is skipped but day 99 is still
// recorded.
void ISimulState::PostDayEnd(unsigned Day) {
  // The warm-up of a resumed run goes over days whose results it has been given.
  if (Day <= RestoredDay && Day < FirstDay) return;
  const CSimpleTime Time{Day, 0};
  Time.CheckConsistency();
  pOutput->Update(Time);
}

void ISimulState::SetOutput(const TOutputs& Outputs, const TEvolutions& Evolutions,
                            const TDistributions& Distributions) {
  std::shared_ptr<CSimulOutput> pReplaced;  // Destroyed outside the lock.
  const CRunGuard Guard = LockRun(*this);
  CHECK_INPUT(!IsRunning(), "!pState->IsLaunched()");
  auto pNew = std::make_shared<CSimulOutput>(pPortfolio, Outputs, Evolutions, Distributions);
  // Before the exchange, so that an exception here leaves the previous output in place.
  pNew->Init();
  pReplaced = std::exchange(pOutput, std::move(pNew));
}

void ISimulState::Start() {
  const CRunGuard Guard = LockRun(*this);
  CHECK_INPUT(pOutput, "pState && pState->pOutput");
  CHECK_INPUT(!IsLaunched(), "!pState->IsLaunched()");
  // Stored before the phase, since `GetElapsed` reads both without the lock.
  StartMs = NowMs();
  Phase = RUNNING;
  pStateLock->bRunning = true;
}

void ISimulState::Stop(bool bError) {
  if (!bError && IsRunning() && !pStateLock->bStop) PostRun();
  // A repeated call keeps the first measurement. The phase changes last, so a reader that sees the
  // run done finds this value set.
  if (!IsDone()) ElapsedMs = NowMs() - StartMs;
  pStateLock->bRunning = false;
  // From here on, `Restore` of another run may take over this run's open orders themselves instead
  // of copying them.
  pStateLock->bEnded = true;
  Phase = bError ? FAILED : DONE;
}

std::uint32_t ISimulState::GetElapsed() const {
  if (!IsLaunched()) return 0;
  return IsDone() ? ElapsedMs.load() : NowMs() - StartMs;
}
