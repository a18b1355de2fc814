"""What all the library's Python types have in common, shown on times and records."""
from support import TestCase, lib

TIME = lib.NewTime(20010105, 3600, None)


def new_trade():
    return lib.NewTrade(TIME, 0, 0, 1, 1, TIME, 1, 1, 0, 0, 1, 0)


class WrappedTypeTest(TestCase):
    def test_python_can_neither_make_nor_change_an_object(self):
        for name, value in [('CTime', TIME), ('CTimeRange', TIME.Range), ('CTrade', new_trade()),
                            ('DoNothing', lib.MakeDoNothing()), ('NewTimeRange', lib.MakeNewTimeRange())]:
            kind = type(value)
            self.assertEqual((kind.__name__, kind.__bases__, value.__class__), (name, (object,), kind))
            for call in [(kind,), (object.__new__, kind), (type, 'Derived', (kind,), {}), (iter, value)]:
                self.assertRefused(TypeError, None, *call)
            for call in [(setattr, value, 'Day', 1), (delattr, value, 'Day'), (getattr, value, 'Daylight')]:
                self.assertRaisesRegexp(AttributeError, 'Day', *call)

    def test_a_getter_is_found_by_any_string_and_on_the_type(self):
        self.assertEqual([getattr(TIME, name) for name in (''.join('Day'), u'Day')], [20010105] * 2)
        self.assertRefused(TypeError, None, TIME.__getattribute__, 5)
        self.assertEqual(type(TIME).Day(TIME), 20010105)
        self.assertLessEqual({'Day', 'SetRange', '__add__'}, set(dir(type(TIME))))

    def test_types_that_compare_have_no_hash_and_the_others_go_by_identity(self):
        for value in TIME, TIME.Range:
            self.assertRefused(TypeError, None, hash, value)
        trade = new_trade()
        self.assertEqual(len({trade.Order, trade.Order, trade, trade}), 3)

    def test_arguments_are_converted_strictly(self):
        class Price(float):
            pass

        trade, bar, table = new_trade(), lib.NewBar(TIME, *[1] * 9), TIME.Range
        for given, read in (True, 1), (2 ** 32 + 7, 7), (-3L, -3):
            trade.SetTickerId(given)
            self.assertEqual(trade.Ticker, read)
        for given in True, 3, 2L ** 40, Price(1.5):
            bar.Tick(given, 1, 0)
            self.assertEqual(bar.LastAsk, given)
        self.assertEqual(table.SecondFactor(2 ** 64 + 5), 5)
        for error, text, call in [
                (TypeError, 'Id < int(PyTuple_Size(Args))', (trade.SetTickerId,)),
                (TypeError, 'PyInt_Check(O)', (trade.SetTickerId, 1.5)),
                (TypeError, 'PyLong_Check(O) || PyInt_Check(O)', (table.AddDate, 1.5, 1.5)),
                (OverflowError, None, (trade.SetTickerId, 2 ** 63)),
                (OverflowError, None, (bar.Tick, 1, -2 ** 70, 1))]:
            self.assertRefused(error, text, *call)

    def test_calls_keep_no_reference(self):
        do_nothing, new_table = lib.MakeDoNothing(), lib.MakeNewTimeRange()
        session, bad_session, table = (1000, 2000), (1000, u'end'), TIME.Range
        sessions, bad_sessions = [session] * 7, [session] * 6 + [bad_session]

        def calls():
            self.assertIsNone(do_nothing(TIME, key=table))
            lib.NewTime(20010105, 0, new_table(sessions)).SetRange(table)
            self.assertIs(TIME.__class__, type(TIME))
            self.assertRefused(TypeError, None, new_table, bad_sessions)
            self.assertRefused(TypeError, None, TIME.__sub__, bad_session)
            self.assertRefused(TypeError, None, lib.NewOrder, table, 0, 0, 1, 1, 1, 1)

        self.assertKeepsReferences(calls, None, TIME, type(TIME), table, sessions, bad_sessions, session,
                                   session[0], bad_session, bad_session[1])

    def test_the_interpreter_exits_cleanly_with_objects_alive(self):
        child = self.run_child('''
            time = lib.NewTime(20010105, 0, None)
            cycle = [time.Range, lib.NewTrade(time, 0, 0, 1, 1, time, 1, 1, 0, 0, 1, 0).Order]
            cycle.append(cycle)
            lib.SetHandleError(lambda text, frame: cycle)''')
        self.assertEqual(child, (0, 'SetHandleError\n', ''))
