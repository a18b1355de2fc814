"""Python expressions, over the names of stage.py and routines.py and the library's exports.

An export without parameters needs no row here, nor does a getter, an operator or a method without parameters.
Anything else fails the sweep until it has one.
"""
from sweep.places import in_chart, in_dry_run, in_step, in_step_without_position, on_canvas, plainly

# Objects of each of the library's types: first a sound one, then the odd ones that Python code can come by.
SPECIMENS = '''
    CTime: at(MIDDLE, 3600); at(0); time_in(at(0).Range); at(15000001); at(24999999, 86399); at(20101399)
        time_in(sessions_of(*[(0, 0)] * 7)); time_in(sessions_of(*[(0, 1)] + [(0, 0)] * 6))
    CTimeRange: SESSIONS; at(0).Range; sessions_of(*[(0, 0)] * 7)
        sessions_of(*[(0, 0)] * 6 + [(86399, 86400)])
    CTick: native_tick()
    CBar: bar_at(at(LAST)); bar_at(at(0)); bar_at(at(24999999, 86399), NAN); bar_at(at(15000001), 0.0)
    CTransaction: NewTransaction(at(MIDDLE), _TRA_CASH, 50.0, 1.0); NewTransaction(at(0), -1, -1.7e308, 1.7e308)
    CDividend: NewDividend(at(MIDDLE), 0, 1, 5, 0.5, 0.0, 1.0)
        NewDividend(at(0), -9, 1, 0, -1.7e308, 1.7e308, 5e-324)
    COrder: NewOrder(at(MIDDLE), 0, _LMT, 1, 5, 10.0, 0.0)
        NewOrder(at(0), MAX_INT, -1, 1, MAX_INT, -1.7e308, 1.7e308)
        finished.GetOpenOrders()[0]
    CTrade: new_trade(MIDDLE, 0, 5, 10.0); new_trade(24999999, -1, -MAX_INT, 1.7e308)
        finished.GetPositions()[0].Exit
    CPosition: finished.GetPositions()[0]; orphaned_position()
    CSimulation: simulation; finished; cleared; backtest()
        backtest(tickers=[ticker('./NONE/prices/NONE.tic')])
        measured(replay(trades=[new_trade(MIDDLE, 0, 5, 10.0)]))

    IBarGetter: chart; NewBarGetter(ONE_DAY, []); cleared_getter(); kept_in_step(GetCurrentBarGetter)
    Iterable: NewLastMidAttr(); NewTimeAttr(); MakePrice() + 1; script_name('Week').Close; orphan('Day').High
        NewTFMetaAttr(None, 0x6FFFF, 'Ages').Low; root.indicator('Average', period=2); root.indicator('Total')
        MEASURED_INDICATOR; keyword_series(); LONGEST_SUM; LONGEST_CHAIN; own_keyword(); own_indicator()
    IIter: iter(script_name('Tickers')); iter(orphan('Tickers')); iter(keyword_series())
    MetaAttr: script_name('Week'); script_name('Tickers')[-1]; orphan('Tickers')[-1]
    CStrategyPosition: open_position(); script_name('Position'); orphan('Position')
    CStrategyAccount: script_name('Account'); orphan('Account')
    CStrategyTickers: script_name('Tickers'); orphan('Tickers')
    CKeywordSetter: entered(keywords()); keywords()
    CItemProperty: item_property()

    ISimulOutput: CreateNAV(simulation); orphan('Measure'); Avg(CreateNetPL(), NoCond()); LONGEST_MEASURE
    IPriceFunctor: CreateNetPL(); Num(Consecutive(PositionIsLong(), None)); LONGEST_FUNCTOR
    ITimeFunctor: CreateExitTime()
    IListFunctor: Consecutive(CreateNetPL() < 0, None); Consecutive(NoCond(), NoCond())
    ICondition: CreateNetPL() < 0; NoCond(); AND(NoCond(), NoCond())

    EmptyError: raised_by(Makeaverage(), [])
    AvailableBarError: raised_by(evaluate, NewLastMidAttr().__getslice__, 9000, 9999)
    OrderError: ORDER_ERROR
    NullOrderError: NULL_ORDER_ERROR

    DoNothing: MakeDoNothing()
    NewTimeRange: MakeNewTimeRange()
    GetPrefetchedData: MakeGetPrefetchedData()
    Get4BTime: MakeGet4BTime()
    average: Makeaverage()
    stdDev: MakestdDev()
    averageDev: MakeaverageDev()
    NewIndicator: MakeNewIndicator()
    CallIndicator: MakeCallIndicator()
'''

# What is done with `it`, when a call has made or changed an object of that type.
USES = '''
    CTime: repr(it); it + 86400; it - 86400; it - it; attributes_of(it); GetTimeCoord(it, 60, at(LAST))
    CTimeRange: time_in(it) + 86400; time_in(it) - 86400; run(backtest(tickers=[(BAR_FILE, it, 0, None)]))
        MakeGetPrefetchedData()(TICK_FILE, ONE_HOUR, it, at(FIRST), at(LAST), 1)
    CBar: run(backtest(tickers=[(BAR_FILE, SESSIONS, 0, it)])); GetBarHCoord(at(LAST), 60, 60, it)
        read_chart(NewBarGetter(ONE_DAY, bars + [it]))
    CTransaction: run(replay(transactions=[it])); run(resumed(transactions=[it]))
    CDividend: run(replay(trades=[new_trade(FIRST, 0, 5, 10.0)], dividends=[it]))
        run(resumed(trades=[new_trade(FIRST, 0, 5, 10.0)], dividends=[it]))
    COrder: run(resumed(orders=[it])); run(resumed(orders=[it, it], trades=[new_trade(FIRST, 0, 5, 10.0)]))
    CTrade: run(replay(trades=[it, it, new_trade(LAST, 0, -9, 10.0)])); run(resumed(trades=[it, it]))
    CSimulation: run(it)
    IBarGetter: read_chart(it)
    Iterable: evaluate(it.__getitem__, 0); evaluate(it.__getslice__, 0, 2); evaluate(len, it); repr(it)
    MetaAttr: evaluate(it.Close.__getitem__, 0); evaluate(len, it.X99.Low); repr(it)
    CKeywordSetter: read_keywords(it)
    ISimulOutput: measure(it); it[0]
    IPriceFunctor: measure(Max(it, NoCond()))
    IListFunctor: measure(Sum(Num(it), NoCond()))
    ICondition: measure(Num(it))
'''

# The arguments of an operator that has no row.
OPERANDS = {'__%s__' % name: '1' for name in '''add radd sub rsub mul rmul div rdiv truediv rtruediv mod rmod
                                                pow rpow lt le eq ne gt ge getitem'''.split()}
OPERANDS.update(__getattribute__="'__class__'", __setattr__="'Day', 1", __delattr__="'Day'")

# Every specimen of these types is tried as every argument: they can stand in for a number or for each other.
OPERAND_TYPES = {'CTime', 'Iterable', 'ISimulOutput', 'IPriceFunctor', 'IListFunctor'}

# These have no valid call.
ALWAYS_REFUSED = {'__setattr__', '__delattr__', 'CTime.__radd__', 'CTime.__rsub__', 'CTime.__rmod__',
                  'ISimulOutput.__iter__'}

# The types whose getters and methods without parameters depend on where they are called.
EVERYWHERE = plainly, in_chart, in_step, in_dry_run
PLACES = {'Iterable': EVERYWHERE, 'IIter': EVERYWHERE, 'IBarGetter': EVERYWHERE,
          'CSimulation': (plainly, in_step), 'CStrategyPosition': (plainly, in_step)}

# By the places they are made in, the valid calls. `Type.member(...)` is called on each specimen of the type.
CALLS = [
    ((plainly,), '''
        NewTimeFrame(_TU_DAY, 1); SecondFactor(ONE_DAY); IsValidDay(LAST); IsValidSecond(1)
        DayDec(LAST); DayInc(LAST); BizDayDec(LAST); BizDayInc(LAST); MonthInc(LAST); YearInc(LAST)
        SubDate(LAST, 3); AddDate(LAST, 3); DayNum(LAST); WeekDay(LAST)
        SetDateFormat('DD/MM/YYYY'); strDate(LAST); strTimeSeconds(1); GetToday(0); GetNow(SESSIONS, 0)
        SetHandleError(id)

        NewTime(MIDDLE, 3600, SESSIONS)
        CTime.SetRange(SESSIONS); CTime.__cmp__(at(LAST)); CTime.__add__(60); CTime.__sub__((FIRST, 0))
        CTime.__lt__(at(LAST)); CTime.__le__(at(LAST)); CTime.__gt__(at(LAST)); CTime.__ge__(at(LAST))
        NewTimeRange.__call__([(0, 86400)] * 7)
        CTimeRange.AddDate(LAST, 3); CTimeRange.SubDate(LAST, 3); CTimeRange.SubDates(LAST, FIRST)
        CTimeRange.SubTimes(at(LAST), at(FIRST)); CTimeRange.SecondFactor(ONE_DAY)
        CTimeRange.__cmp__(SESSIONS)
        NewBar(at(LAST), 100.0, 11.0, 10.0, 13.0, 12.0, 9.0, 8.0, 12.0, 11.0); CBar.Tick(12.0, 11.0, 5.0)
        NewTransaction(at(MIDDLE), _TRA_CASH, 50.0, 1.0)
        NewDividend(at(MIDDLE), 0, _LONG, 5, 0.5, 0.1, 1.0)
        NewOrder(at(MIDDLE), 0, _LMT, _LONG, 5, 10.0, 0.0); NewOrder(at(MIDDLE), 0, _TRS, _SHORT, 5, 9.0, 1.0)
        NewTrade(at(FIRST), 0, _MKT, _LONG, 5, at(MIDDLE), 0.0, 10.0, 0.1, 1.0, 1.0, 1000.0)
        CTrade.SetTickerId(0); renumbered_position(0)

        GetPrefetchedData.__call__(BAR_FILE, ONE_DAY, SESSIONS, 5, at(LAST), 0)
        GetPrefetchedData.__call__(BAR_FILE, ONE_WEEK, SESSIONS, at(FIRST), at(LAST), 1)
        GetPrefetchedData.__call__(TICK_FILE, ONE_HOUR, SESSIONS, at(FIRST), at(LAST), 1)
        GetPrefetchedData.__call__(TICK_FILE, 0x10001, SESSIONS, at(DAYS[10]), at(LAST), 0)
        Get4BTime.__call__(Get4BTimeData(at(LAST)), SESSIONS); Get4BTimeData(at(LAST))
        GetYahooTranslated('2012-01-04,10.50,11.00,10.00,10.80,12345,10.20\\n')
        GetIQFeedTranslated(['2013-05-17 09:31:00,1.30,1.20,', '1.25,1.28,5000,120\\n'], 0)
        WriteAdjustedBinData('written.bar', {(FIRST, 0): (5.0, 20.0, 22.0, 18.0, 20.0, 10.0),
                                             (LAST, 0): (5.0, 10.0, 11.0, 9.0, 10.0, 10.0)}, 1)
        ExportTextData('all.txt', [('ACME', 'US1', 'Acme', BAR_FILE)], [_BAR_DATE, _BAR_SYMBOL], ',',
                       [_TU_YEAR, _TU_DAY], '-', 1)
        export_to_folder([('ACME', 'US1', 'Acme', BAR_FILE)])

        NewBarGetter(ONE_DAY, bars[:])
        SetGetNewSaveObject(dict); SetGetRawIndic(id)
        with_factories({'save': scripts.SaveObject, 'raw': scripts.Root.raw_indicator})
        made_of(script('return 1.0'), {'__InitPers': [], '__IterPers': 0})
        NewIndicator.__call__(root, 'Momentum', {'Width': 2}, NewHighMidAttr(), 2, None, 1, 1)
        NewIndicator.__call__(root, 'Total', {}, None, 2, None, 0, 0)
        with_memo({'Average': {None: {frozenset(): {2: script('return 1.0')}}}})
        Iterable.__call__(3, NewHighMidAttr(), Width=2)
        indicator(float, {'Periods': 0, 'First': 0}); indicator_of(1.0)
        GetPeriodIndependent(screen); GetNeededPeriod(screen); GetPeriod(screen); GetCodeDict(screen)
        average.__call__([1.0, 2]); stdDev.__call__((1.0, 2)); averageDev.__call__([1.0, 2])
        DoNothing.__call__(1, Any=2); CItemProperty.__call__(1, Any=2)
        MetaAttr.__getattribute__('ACME'); CStrategyAccount.__getattribute__('NAV')
        ScreenerKeywords(screen, {'cap': len, 'pe': len}, {'cap': 'Cap', 'pe': 'PE'}, 'ACME', {'pe': 9.0})
        GetSourceHierarchy(['s/ACME', 's/IDLE'], {0: {'Name': 'Stocks', 1: ['s/ACME']}},
                           {'s/ACME': (0, 'Acme')})
        SubWord('Buy if x', {'Buy': 'enterLong()'}); PyStr2PriceLevel('2%')

        NewBacktest(FIRST, LAST, 1000, 2, [(BAR_FILE, SESSIONS, 0, bar_at(at(DAYS[12])))], [1.0],
                    trader(), id, ONE_DAY, '50%', '9%', '1.5', '20$', 5, 0.5, 1.0, 0.01)
        NewBacktest(FIRST, LAST, 1000, 2, [(TICK_FILE, SESSIONS, 0, None)], [1.0], trader(), id,
                    ONE_HOUR, '500$', '', '', '', 5, 0.5, 1.0, 0.01)
        NewPortfolioSimulation(FIRST, LAST, 1000, 2, [(BAR_FILE, SESSIONS, 0, None)], [1.0],
                               [new_trade(FIRST, 0, 5, 10.0), new_trade(STEP_DAY, 0, -9, 11.0)],
                               [NewDividend(at(MIDDLE), 0, _LONG, 5, 0.5, 0.0, 1.0)],
                               [NewTransaction(at(MIDDLE), _TRA_FEE, -5.0, 1.0)], 0.5, 1.0, 0.01)
        backtest(step=id, names={'Tickers': 0, 'Account': 0, 'Position': 0, 'Week': 0, 'Init': 0, 'Save': 0})
        backtest(step={}.pop, on_error=id); backtest_needing(5); backtest_raising(ValueError('no'))
        backtest_raising(GetCAvailableBarError()); backtest_raising(NULL_ORDER_ERROR)
        OrderError.__init__('again'); OrderError.__setstate__({}); OrderError.__reduce__()
        NewTFMetaAttr(simulation, ONE_WEEK, 'Week')
        GetDistributionCurve([-1.0, 2.0], 4); GetFileEvolutionList('curve.evo', SESSIONS)

        CreateInvested(simulation); CreateRealizedNAV(simulation); CreateNAV(simulation)
        CreateCash(simulation)
        CreateDeposits(simulation); CreateNumSimult(simulation); CreateTotalTime(simulation)
        CreateNumDays(simulation); CreateNumWeeks(simulation); CreateNumMonths(simulation)
        CreateNumYears(simulation); CreateDayROI(simulation); CreateWeekROI(simulation)
        CreateMonthROI(simulation); CreateYearROI(simulation); CreateDayProfit(simulation)
        CreateWeekProfit(simulation); CreateMonthProfit(simulation); CreateYearProfit(simulation)
        Significance(Num(NoCond())); Sqrt(Num(NoCond())); Functout2Output(CreateNetPL(), _RES_PRICE)
        Min(CreateNetPL(), NoCond()); Max(CreateNAV(simulation), NoCond()); First(CreateNetPL(), NoCond())
        Num(NoCond()); Sum(CreateNetPL(), NoCond()); Avg(CreateNetPL(), NoCond())
        StdDev(CreateNetPL(), NoCond())
        Consecutive(PositionIsLong(), NoCond()); IsCond(NoCond())
        AND(PositionIsLong(), PositionIsShort()); OR(PositionIsLong(), PositionIsShort())
        restored_measure([DAYS[0], 1, DAYS[0]] + [1] * 9)

        GetVCoord(True, 1.0, 9.0, -1.0, 1.0, 0.0, 5.0); GetHCoord(at(FIRST), at(LAST), 9.0)
        GetTimeCoord(at(LAST), 86400, at(FIRST)); GetBarHCoord(at(LAST), 86400, 60, bar_at(at(FIRST)))
    '''),

    ((plainly, in_step), '''
        CSimulation.Launch(0)
        CSimulation.SetOutput({'NAV': CreateNAV(simulation), 'Trades': Num(NoCond())},
                              {'NAV': (CreateNAV(simulation), 0)}, {'PL': CreateNetPL()})
        CSimulation.RestoreState([(NewOrder(at(DAYS[0]), 0, _STP, _SHORT, 5, 5.0, 0.0), 1.0, 1.0, 1.0)],
                                 [new_trade(DAYS[0], 0, 5, 10.0)],
                                 [(0, _LONG, DAYS[0], 0, 10.0, 11.0, -1.0, 2.0, -5.0, 10.0)],
                                 [NewDividend(at(DAYS[0]), 0, _LONG, 5, 0.5, 0.0, 1.0)],
                                 [NewTransaction(at(DAYS[0]), _TRA_CASH, 50.0, 1.0)], DAYS[0],
                                 {'MonthROI': [(at(DAYS[0]), 1.0), (at(DAYS[0]), 2.0)]}, None, None)
        CSimulation.RestoreResultState('Days', [1, 1]); CSimulation.GetResultState('Days')
        CSimulation.HasResult('NAV'); CSimulation.GetResult('NAV'); CSimulation.GetResultType('NAV')
        CSimulation.GetEvolution('MonthROI'); CSimulation.GetDistribution('Length')
        CSimulation.GetTickerPath(0); CSimulation.GetPipsPerUnit(0); CSimulation.GetLastCurrencyRate(0)
        CSimulation.GetFirstTime(0); CSimulation.GetLastTime(0); CSimulation.HasTickerData(0)
        CSimulation.GetTickerPosition(0); CSimulation.GetPositions1(at(FIRST))
        CSimulation.GetPositions2(at(FIRST), at(LAST))
        CSimulation.GetOpenOrderSL(finished.GetOpenOrders()[0])
        CSimulation.GetOpenOrderTP(finished.GetOpenOrders()[0])
        CSimulation.GetOpenOrderTS(finished.GetOpenOrders()[0])
        CStrategyPosition.setNumShares(5); CStrategyPosition.setStopLoss(5.0)
        CStrategyPosition.setTakeProfit(20.0)
    '''),

    ((in_step_without_position,), '''
        CSimulation.EnterLong(PositionSize=5, StopLoss=1.0, TrailingStop='9%', TakeProfit='20$')
        CSimulation.EnterShort(PositionSize='50%', TrailingStop=1.0)
        CSimulation.LimitLong(12.0, TakeProfit=1.0); CSimulation.LimitShort(10.0)
    '''),

    (EVERYWHERE, '''
        PyPushGetter(1, 2); PyPopGetter(); GetPeriods(); FirstPeriod(); TimeEvent(ONE_DAY)
        GetCurrentBarGetter(); ClearBarGetter(chart); ClearIndicResults(); ClearCalledScripts()
        read_in_window(1, 2)
        Iterable.__getitem__(1); Iterable.__getslice__(0, 2)
        CallIndicator.__call__(root.indicator('Momentum'))
    '''),

    ((on_canvas,), '''
        ClearBuffer(); EnableBlend(); ClearColor(RED); SetColor(RED)
        DrawCurve([(0, 0), (1, 1)], RED); DrawLine((0, 0), (1, 1), RED)
        DrawStippledLine((0, 0), (1, 0), 800, 600, RED); DrawStippledLine((0, 0), (0, 1), 800, 600, RED)
        DrawTriangle((0, 0), (1, 1), (1, 0), RED); DrawQuad((0, 0), (0, 1), (1, 1), (1, 0), RED)
        DrawCoordsDotted([(0, 0), (1, 1)]); DrawCoordsMACD([(0, 1)], 0.0); DrawCoordsSAR([(0, 0)], 800, 600)
        DrawHLC(at(LAST), MONTH, 86400, False, bars[:2], RED, 8.0, 15.0, -1.0, 1.0, 0.0, 0.1)
        DrawHLOC(at(LAST), MONTH, 86400, True, bars[:2], RED, 8.0, 15.0, -1.0, 1.0, 0.0, 0.1)
        DrawColoredHLC(at(LAST), MONTH, 86400, False, bars[1:3], RED, RED, 8.0, 15.0, -1.0, 1.0, 0.0, 0.1)
        DrawCandlesticks(at(LAST), MONTH, 86400, True, bars[1:3], RED, RED, RED,
                         8.0, 15.0, -1.0, 1.0, 0.0, 0.1)
        DrawUpDownVolume(at(LAST), MONTH, 86400, False, bars[1:3], RED, RED, 0.0, 2e3, -1.0, 1.0, 0.0, 0.1)
        DrawPosEntries(at(LAST), MONTH, False, 800, 600, positions(), at(LAST), 8.0, 15.0, -1.0, 1.0, 0.0)
        DrawPosExits(at(LAST), MONTH, True, 800, 600, positions(), at(LAST), 8.0, 15.0, -1.0, 1.0, 0.0)
        DrawLimitOrders(at(LAST), MONTH, False, 800, 600, positions(), 8.0, 15.0, -1.0, 1.0, 0.0)
        DrawTradesEvo(at(LAST), MONTH, True, positions(), at(LAST), at(LAST), 8.0, 15.0, -1.0, 1.0, 0.0)
    '''),
]
