"""Where a call is made. Each place takes a fresh stage, and calls `action` once."""
from host import lib
from host.canvas import Canvas
from sweep.stage import raised_by


def plainly(stage, action):
    action()


def in_chart(stage, action):
    stage.inside = True
    stage.chart.__enter__()
    lib.PyPushGetter(1, 3)
    action()


def _in_step_of(wanted):
    def in_step(stage, action):
        def on_step(instrument):
            if instrument == wanted:
                stage.inside, stage.step_names = True, names
                action()

        simulation, names = stage.simulation, stage.last_names
        stage.on_step = on_step
        simulation.Launch(0)
    return in_step


in_step, in_step_without_position = _in_step_of(0), _in_step_of(1)


def in_dry_run(stage, action):
    actions = [action]
    stage.inside = True
    raised_by(stage.indicator, lambda: actions and actions.pop()() or 1.0, measure=True)


_canvases = []


def on_canvas(stage, action):
    if not _canvases:
        _canvases.append(Canvas(8, 8))
    stage.gl = _canvases[0].gl
    action()
