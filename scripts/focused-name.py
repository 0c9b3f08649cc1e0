# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the accessible name of the object that has the focus in Tafelflink, as AT-SPI gives it.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import xdesk  # noqa: E402

ui = xdesk.Ui("tafelflink")
try:
    obj = ui.focused(ui.app())
except LookupError:
    obj = None
print(obj.name if obj is not None else "")
