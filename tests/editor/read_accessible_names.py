# SPDX-License-Identifier: MIT
"""Reads the editor through the accessibility bus as a screen reader does, and checks what it hears.

Run by run_with_atspi.sh with the editor's process id, the editor showing atspi_sample.json:
Input7 sends A and is labelled "P1 Up". Exits 0 when every check holds, 1 with the reasons."""
import sys
import time

import pyatspi

TIMEOUT_S = 30
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def wait_for(find, what):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes while it is read
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    failures.append("timed out waiting for " + what)
    return None


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def window(app, name):
    for child in app:
        if child is not None and child.name == name and child.getState().contains(pyatspi.STATE_SHOWING):
            return child
    return None


def focused(node):
    for child in descendants(node):
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return child
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            return action.doAction(i)
    return action.doAction(0)


def main():
    pid = int(sys.argv[1])
    app = wait_for(lambda: application(pid), "the editor on the accessibility bus")
    if app is None:
        return report()
    main_window = wait_for(lambda: next((w for w in app if w is not None and w.name.endswith("VELMOR-PE Programmer")), None),
                           "the main window")
    if main_window is None:
        return report()
    check(main_window.name.startswith("atspi_sample.json"),
          f"the window's title names the file first: {main_window.name!r}")

    controls = [node for node in descendants(main_window)
                if node.getRole() in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PUSH_BUTTON)]
    names = {node.name for node in controls}
    for expected in ("Input7 Repeat", "Input7 Control", "Input7 Alt", "Input7 Shift", "Input7 key: A",
                     "Input36 key: Not Used"):
        check(expected in names, f"a control called {expected!r}")
    unnamed = [node.getRoleName() for node in controls if not node.name]
    check(not unnamed, f"every box and button has a name; these have none: {unnamed}")
    labels = {node.name for node in descendants(main_window) if node.name.startswith("Input7 label")}
    check("Input7 label: P1 Up" in labels, f"Input7's label is read with its row: {sorted(labels)}")
    repeat = next((node for node in controls if node.name == "Input7 Repeat"), None)
    if check(repeat is not None, "Input7's Repeat box"):
        check("Control" in repeat.description, f"Repeat says its rule: {repeat.description!r}")
        check("P1 Up" in repeat.description, f"and the row's label: {repeat.description!r}")

    key = next((node for node in controls if node.name == "Input7 key: A"), None)
    if key is None:
        return report()
    press(key)
    dialog = wait_for(lambda: window(app, "Key Selection"), "the key dialog")
    if dialog is not None:
        check("Input7" in dialog.description, f"the dialog says which input: {dialog.description!r}")
        first = wait_for(lambda: focused(dialog), "the dialog's first focus")
        if first is not None:
            check(first.name == "A", f"the dialog opens on the key the input sends: {first.name!r}")
            check("sends now" in first.description, f"and says so: {first.description!r}")
        mouse = [node.name for node in descendants(dialog) if node.name.endswith("Mouse Button")]
        check(mouse == ["Left Mouse Button", "Middle Mouse Button", "Right Mouse Button"],
              f"mouse buttons by their long names: {mouse}")
        digits = [node.name for node in descendants(dialog) if node.name in ("1", "5", "!1", "%5")]
        check(digits == ["1", "5"], f"number keys heard as what they type: {digits}")
        cancel = next((node for node in descendants(dialog) if node.name == "Cancel"), None)
        if check(cancel is not None, "the dialog's Cancel"):
            press(cancel)
            wait_for(lambda: None if window(app, "Key Selection") else True, "the key dialog to close")
            back = wait_for(lambda: focused(main_window), "the focus back in the main window")
            if back is not None:
                check(back.name == "Input7 key: A", f"the focus is back on the row's key button: {back.name!r}")
    return report()


def report():
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if not failures:
        print("every name and description read as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
