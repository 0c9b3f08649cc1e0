# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the accessible name of the object that has the focus in Tafelflink, as AT-SPI gives it.
import pyatspi

def focused(node):
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        return node
    for child in node:
        if child is not None:
            found = focused(child)
            if found is not None:
                return found
    return None

for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "tafelflink":
        obj = focused(app)
        print(obj.name if obj is not None else "")
        break
