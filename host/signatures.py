"""The C declaration of every export, and the names of the exported constants."""
import ctypes

BOOL = ctypes.c_bool
DOUBLE = ctypes.c_double
FLOAT = ctypes.c_float
INT = ctypes.c_int
OBJECT = ctypes.py_object
TEXT = ctypes.c_char_p
UINT = ctypes.c_uint
USHORT = ctypes.c_ushort
VOID = None


class NewText(ctypes.c_void_p):
    """As a result: a C string that the caller has to free."""


# name: (result, parameters)
SIGNATURES = {
    # Calendar
    'NewTimeFrame': (UINT, [UINT, USHORT]),
    'SecondFactor': (UINT, [UINT]),
    'DayDec': (UINT, [UINT]),
    'DayInc': (UINT, [UINT]),
    'BizDayDec': (UINT, [UINT]),
    'BizDayInc': (UINT, [UINT]),
    'MonthInc': (UINT, [UINT]),
    'YearInc': (UINT, [UINT]),
    'SubDate': (UINT, [UINT, INT]),
    'AddDate': (UINT, [UINT, INT]),
    'DayNum': (UINT, [UINT]),
    'IsValidDay': (BOOL, [UINT]),
    'IsValidSecond': (BOOL, [UINT]),
    'WeekDay': (UINT, [UINT]),
    'SetDateFormat': (VOID, [TEXT]),
    'strDate': (NewText, [UINT]),
    'strTimeSeconds': (NewText, [UINT]),
    'GetToday': (UINT, [INT]),
    'GetNow': (OBJECT, [OBJECT, INT]),

    # Times and records
    'NewTime': (OBJECT, [UINT, UINT, OBJECT]),
    'MakeNewTimeRange': (OBJECT, []),
    'MakeDoNothing': (OBJECT, []),
    'NewBar': (OBJECT, [OBJECT, FLOAT] + [DOUBLE] * 8),
    'NewTransaction': (OBJECT, [OBJECT, INT, DOUBLE, DOUBLE]),
    'NewDividend': (OBJECT, [OBJECT, INT, INT, INT] + [DOUBLE] * 3),
    'NewOrder': (OBJECT, [OBJECT, INT, INT, INT, INT, DOUBLE, DOUBLE]),
    'NewTrade': (OBJECT, [OBJECT, INT, INT, INT, INT, OBJECT] + [DOUBLE] * 6),

    # Failed invariants
    'SetHandleError': (VOID, [OBJECT]),

    # Market data
    'MakeGetPrefetchedData': (OBJECT, []),
    'MakeGet4BTime': (OBJECT, []),
    'Get4BTimeData': (UINT, [OBJECT]),
    'GetYahooTranslated': (OBJECT, [TEXT]),
    'GetIQFeedTranslated': (OBJECT, [OBJECT, INT]),
    'WriteAdjustedBinData': (OBJECT, [TEXT, OBJECT, INT]),
    'ExportTextData': (VOID, [TEXT, OBJECT, OBJECT, TEXT, OBJECT, TEXT, INT]),
    'GetExportAdvance': (FLOAT, []),
    'ClearExportAdvance': (VOID, []),
    'StopExport': (VOID, []),

    # Series and indicators
    'GetLastCalledScript': (OBJECT, []),
    'ClearCalledScripts': (VOID, []),
    'SetGetNewSaveObject': (VOID, [OBJECT]),
    'SetGetRawIndic': (VOID, [OBJECT]),
    'NewBarGetter': (OBJECT, [UINT, OBJECT]),
    'GetCurrentBarGetter': (OBJECT, []),
    'ClearBarGetter': (VOID, [OBJECT]),
    'PyPushGetter': (VOID, [INT, INT]),
    'PyPopGetter': (VOID, []),
    'GetPeriods': (INT, []),
    'FirstPeriod': (INT, []),
    'TimeEvent': (INT, [UINT]),
    'GetCAvailableBarError': (OBJECT, []),
    'NewFirstAskAttr': (OBJECT, []),
    'NewFirstBidAttr': (OBJECT, []),
    'NewFirstMidAttr': (OBJECT, []),
    'NewHighAskAttr': (OBJECT, []),
    'NewHighBidAttr': (OBJECT, []),
    'NewHighMidAttr': (OBJECT, []),
    'NewLowAskAttr': (OBJECT, []),
    'NewLowBidAttr': (OBJECT, []),
    'NewLowMidAttr': (OBJECT, []),
    'NewLastAskAttr': (OBJECT, []),
    'NewLastBidAttr': (OBJECT, []),
    'NewLastMidAttr': (OBJECT, []),
    'NewVolumeAttr': (OBJECT, []),
    'NewTimeAttr': (OBJECT, []),
    'NewDateAttr': (OBJECT, []),
    'NewDateYearAttr': (OBJECT, []),
    'NewDateMonthAttr': (OBJECT, []),
    'NewDateDayAttr': (OBJECT, []),
    'NewWeekDayAttr': (OBJECT, []),
    'MakePrice': (OBJECT, []),
    'MakeNewIndicator': (OBJECT, []),
    'MakeCallIndicator': (OBJECT, []),
    'ClearIndicResults': (VOID, []),
    'GetPeriodIndependent': (INT, [OBJECT]),
    'GetNeededPeriod': (INT, [OBJECT]),
    'GetPeriod': (INT, [OBJECT]),
    'GetCodeDict': (OBJECT, [OBJECT]),

    # Strategies and screeners
    'PyStr2PriceLevel': (OBJECT, [TEXT]),
    'GetCOrderError': (OBJECT, []),
    'GetCNullOrderError': (OBJECT, []),
    'GetCEmptyError': (OBJECT, []),
    'Makeaverage': (OBJECT, []),
    'MakestdDev': (OBJECT, []),
    'MakeaverageDev': (OBJECT, []),
    'ScreenerKeywords': (OBJECT, [OBJECT] * 5),
    'GetSourceHierarchy': (OBJECT, [OBJECT] * 3),
    'SubWord': (OBJECT, [TEXT, OBJECT]),

    # Simulation control
    'NewBacktest': (OBJECT, [INT] * 4 + [OBJECT] * 4 + [UINT] + [TEXT] * 4 + [INT] + [DOUBLE] * 3),
    'NewPortfolioSimulation': (OBJECT, [INT] * 4 + [OBJECT] * 5 + [DOUBLE] * 3),
    'NewTFMetaAttr': (OBJECT, [OBJECT, UINT, TEXT]),
    'GetDistributionCurve': (OBJECT, [OBJECT, INT]),
    'GetFileEvolutionList': (OBJECT, [TEXT, OBJECT]),

    # Measures
    'CreateEntryBalance': (OBJECT, []),
    'CreateRawPL': (OBJECT, []),
    'CreateNetPL': (OBJECT, []),
    'CreateFavExcursion': (OBJECT, []),
    'CreateAdvExcursion': (OBJECT, []),
    'CreatePctFavExcursion': (OBJECT, []),
    'CreatePctAdvExcursion': (OBJECT, []),
    'CreateEntryValue': (OBJECT, []),
    'CreateSpread': (OBJECT, []),
    'CreateTimeLength': (OBJECT, []),
    'CreateCommission': (OBJECT, []),
    'CreateExitTime': (OBJECT, []),
    'CreateNumActiveDays': (OBJECT, []),
    'CreateTimeIn': (OBJECT, []),
    'CreateInvested': (OBJECT, [OBJECT]),
    'CreateRealizedNAV': (OBJECT, [OBJECT]),
    'CreateNAV': (OBJECT, [OBJECT]),
    'CreateCash': (OBJECT, [OBJECT]),
    'CreateDeposits': (OBJECT, [OBJECT]),
    'CreateNumSimult': (OBJECT, [OBJECT]),
    'CreateNumDays': (OBJECT, [OBJECT]),
    'CreateNumWeeks': (OBJECT, [OBJECT]),
    'CreateNumMonths': (OBJECT, [OBJECT]),
    'CreateNumYears': (OBJECT, [OBJECT]),
    'CreateTotalTime': (OBJECT, [OBJECT]),
    'CreateDayROI': (OBJECT, [OBJECT]),
    'CreateWeekROI': (OBJECT, [OBJECT]),
    'CreateMonthROI': (OBJECT, [OBJECT]),
    'CreateYearROI': (OBJECT, [OBJECT]),
    'CreateDayProfit': (OBJECT, [OBJECT]),
    'CreateWeekProfit': (OBJECT, [OBJECT]),
    'CreateMonthProfit': (OBJECT, [OBJECT]),
    'CreateYearProfit': (OBJECT, [OBJECT]),
    'Num': (OBJECT, [OBJECT]),
    'Sqrt': (OBJECT, [OBJECT]),
    'Significance': (OBJECT, [OBJECT]),
    'Sum': (OBJECT, [OBJECT] * 2),
    'Avg': (OBJECT, [OBJECT] * 2),
    'StdDev': (OBJECT, [OBJECT] * 2),
    'Min': (OBJECT, [OBJECT] * 2),
    'Max': (OBJECT, [OBJECT] * 2),
    'First': (OBJECT, [OBJECT] * 2),
    'Consecutive': (OBJECT, [OBJECT] * 2),
    'AND': (OBJECT, [OBJECT] * 2),
    'OR': (OBJECT, [OBJECT] * 2),
    'NoCond': (OBJECT, []),
    'PositionIsLong': (OBJECT, []),
    'PositionIsShort': (OBJECT, []),
    'IsCond': (BOOL, [OBJECT]),
    'Functout2Output': (OBJECT, [OBJECT, INT]),

    # Charts
    'GetVCoord': (DOUBLE, [BOOL] + [DOUBLE] * 6),
    'GetTimeCoord': (DOUBLE, [OBJECT, INT, OBJECT]),
    'GetHCoord': (DOUBLE, [OBJECT, OBJECT, DOUBLE]),
    'GetBarHCoord': (DOUBLE, [OBJECT, INT, INT, OBJECT]),
    'ClearBuffer': (VOID, []),
    'ClearColor': (VOID, [OBJECT]),
    'SetColor': (VOID, [OBJECT]),
    'EnableBlend': (VOID, []),
    'DrawCurve': (VOID, [OBJECT] * 2),
    'DrawLine': (VOID, [OBJECT] * 3),
    'DrawStippledLine': (VOID, [OBJECT, OBJECT, INT, INT, OBJECT]),
    'DrawTriangle': (VOID, [OBJECT] * 4),
    'DrawQuad': (VOID, [OBJECT] * 5),
    'DrawHLC': (VOID, [OBJECT, INT, INT, BOOL] + [OBJECT] * 2 + [DOUBLE] * 6),
    'DrawHLOC': (VOID, [OBJECT, INT, INT, BOOL] + [OBJECT] * 2 + [DOUBLE] * 6),
    'DrawColoredHLC': (VOID, [OBJECT, INT, INT, BOOL] + [OBJECT] * 3 + [DOUBLE] * 6),
    'DrawCandlesticks': (VOID, [OBJECT, INT, INT, BOOL] + [OBJECT] * 4 + [DOUBLE] * 6),
    'DrawUpDownVolume': (VOID, [OBJECT, INT, INT, BOOL] + [OBJECT] * 3 + [DOUBLE] * 6),
    'DrawCoordsDotted': (VOID, [OBJECT]),
    'DrawCoordsMACD': (VOID, [OBJECT, DOUBLE]),
    'DrawCoordsSAR': (VOID, [OBJECT, INT, INT]),
    'DrawPosEntries': (VOID, [OBJECT, INT, BOOL, INT, INT, OBJECT, OBJECT] + [DOUBLE] * 5),
    'DrawPosExits': (VOID, [OBJECT, INT, BOOL, INT, INT, OBJECT, OBJECT] + [DOUBLE] * 5),
    'DrawLimitOrders': (VOID, [OBJECT, INT, BOOL, INT, INT, OBJECT] + [DOUBLE] * 5),
    'DrawTradesEvo': (VOID, [OBJECT, INT, BOOL] + [OBJECT] * 3 + [DOUBLE] * 5),
}

CONSTANTS = frozenset('''
    _TU_SECOND _TU_MINUTE _TU_HOUR _TU_DAY _TU_WEEK _TU_MONTH _TU_YEAR
    _MONDAY _TUESDAY _WEDNESDAY _THURSDAY _FRIDAY _SATURDAY _SUNDAY
    _RES_FLOAT _RES_INT _RES_BOOL _RES_PERCENTAGE _RES_PRICE _RES_TIMELENGTH _NUMRESULTTYPES
    _LONG _SHORT _MKT _LMT _STP _TRS
    _TRA_CASH _TRA_FEE _TRA_INTEREST _TRA_TAX _TRA_PL
    _BAR_FIRSTASK _BAR_FIRSTBID _BAR_FIRSTMID _BAR_HIGHASK _BAR_HIGHBID _BAR_HIGHMID
    _BAR_LOWASK _BAR_LOWBID _BAR_LOWMID _BAR_LASTASK _BAR_LASTBID _BAR_LASTMID
    _BAR_VOLUME _BAR_DATE _BAR_SYMBOL _BAR_ISIN _BAR_TKRNAME
    _AM_0 _AM_VAR_PRICE_VAL _AM_VAR_PRICE_PIPS _AM_VAR_PRICE_PCT _AM_VAR_PRICE_STDDEV _AM_VAR_PRICE_AVGDEV
    _AM_VAR_EQUITY_VAL _AM_VAR_EQUITY_PCT _AM_VAR_SHARE_NUM
'''.split())
