"""Project1 as a screen reader finds it over AT-SPI (pyatspi), for atspi.sh.

  atspi.py tree      waits for the application "Project1", prints its accessible tree and
                     checks it: a window "Form1" whose only focusable object is the push
                     button "Ball dazu", with the action "Press"
  atspi.py press     performs the button's "Press" action
  atspi.py focused   checks that the button has the keyboard focus

Ends with exit code 1 and one line on stderr when a check fails.
"""

import sys
import time

import pyatspi

APPLICATION = "Project1"
WINDOW = "Form1"
BUTTON = "Ball dazu"


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=10):
    """find() until it returns something, or fail after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > deadline:
            fail(f"no {what} after {seconds} s")
        time.sleep(0.1)


def application():
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APPLICATION:
                return app
        return None

    return wait_for(f'application "{APPLICATION}" on the accessibility bus', find)


def children(accessible):
    return [child for child in accessible if child is not None]


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def has_state(accessible, state):
    return accessible.getState().contains(state)


def describe(accessible):
    states = sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates())
    text = f'{accessible.getRoleName()} "{accessible.name}" [{", ".join(states)}]'
    names = actions(accessible)
    return text + (f' actions {", ".join(names)}' if names else "")


def print_tree(accessible, depth=0):
    print("   " + "  " * depth + describe(accessible))
    for child in children(accessible):
        print_tree(child, depth + 1)


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def window(app):
    found = [w for w in children(app) if w.name == WINDOW]
    if len(found) != 1:
        fail(f'expected one window "{WINDOW}", found {[describe(w) for w in children(app)]}')
    return found[0]


def button(app):
    """The window's one focusable object, which must be the push button."""
    focusable = [a for a in descendants(window(app)) if has_state(a, pyatspi.STATE_FOCUSABLE)]
    if len(focusable) != 1:
        fail(f"expected one focusable object, found {[describe(a) for a in focusable]}")
    found = focusable[0]
    if found.getRole() != pyatspi.ROLE_PUSH_BUTTON or found.name != BUTTON:
        fail(f'the focusable object is {describe(found)}, not the push button "{BUTTON}"')
    return found


def tree():
    app = application()
    print_tree(app)
    frame = window(app)
    if frame.getRole() != pyatspi.ROLE_FRAME:
        fail(f"the window is a {frame.getRoleName()}, not a frame")
    if "Press" not in actions(button(app)):
        fail(f"the button has no action Press: {describe(button(app))}")


def press():
    target = button(application())
    action = target.queryAction()
    index = actions(target).index("Press")
    if not action.doAction(index):
        fail("the button refused its Press action")


def focused():
    target = button(application())
    wait_for(
        "keyboard focus on the button",
        lambda: True if has_state(target, pyatspi.STATE_FOCUSED) else None,
        seconds=3,
    )


if __name__ == "__main__":
    commands = {"tree": tree, "press": press, "focused": focused}
    if len(sys.argv) != 2 or sys.argv[1] not in commands:
        fail(f"usage: atspi.py {'|'.join(commands)}")
    commands[sys.argv[1]]()
