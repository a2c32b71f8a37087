"""The edit sheet of a stored USB rule in the real program: a change saved to the rule file, the
application launched and quit by hand, and the rule deleted after the confirmation."""

import os
import unittest
import uuid

from a11ydriver import ProgramSession

APP_ID = "org.dorvanquist.EditSheetTest"
VENDOR, PRODUCT = 0x0781, 0x5583


def rule():
    return {
        "id": str(uuid.uuid4()).upper(),
        "deviceVendorID": VENDOR,
        "deviceProductID": PRODUCT,
        "deviceName": "Ultra Fit",
        "appBundleIdentifier": APP_ID,
        "appName": "Edit Sheet Test",
        "appPath": "",
        "isEnabled": True,
        "killOnDisconnect": True,
        # Only the manual launch starts the application: a save evaluates the rules.
        "launchOnConnect": False,
        "forceQuitAllowed": False,
        "forceQuitTimeout": 2.0,
        "shortcuts": {"shortcutsOnConnect": [], "shortcutsOnDisconnect": []},
    }


def running_copies(program):
    """The pids of the processes running the program."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % entry) == program:
                    with open("/proc/%s/stat" % entry) as stat:
                        if stat.read().rsplit(")", 1)[1].split()[0] != "Z":
                            pids.append(int(entry))
            except OSError:
                pass
    return pids


class TestEditSheet(unittest.TestCase):
    def open_sheet(self, session, window):
        # A closed sheet may linger on the bus for a moment: wait until it is gone.
        session.wait_until(lambda: not session.find_all("dialog", "Edit Rule"), "the last sheet closed")
        session.press(session.find("list item", "Edit Sheet Test, Ultra Fit", within=window))
        return session.find("dialog", "Edit Rule")

    def test_change_launch_quit_and_delete_a_rule(self):
        program = os.environ["DORVANQUIST_TERMINATING_APP"]
        with ProgramSession(usb=True) as session:
            applications = os.path.join(session.data_home, "applications")
            os.makedirs(applications)
            path = os.path.join(applications, APP_ID + ".desktop")
            with open(path, "w", encoding="utf-8") as entry:
                entry.write("[Desktop Entry]\nType=Application\nName=Edit Sheet Test\nExec=%s\n" % program)
            stored, other = rule(), rule()
            stored["appPath"] = path
            other["appName"] = "Another App"
            other["appBundleIdentifier"] = "org.dorvanquist.Another"
            session.write_rules(usb=[other, stored])
            session.attach("1-1", VENDOR, PRODUCT, manufacturer="SanDisk", product="Ultra Fit")
            session.start()
            window = session.window("Settings")

            # A change, saved.
            sheet = self.open_sheet(session, window)
            session.find("label", "Connected", within=sheet)
            quit_switch = session.find("check box", "Quit when device disconnects", within=sheet)
            self.assertTrue(session.is_checked(quit_switch))
            session.toggle(quit_switch)
            session.press(session.find("push button", "Save Changes", within=sheet))
            session.wait_until(lambda: not session.read_rules()[1]["killOnDisconnect"], "the change in the rule file")
            rules = session.read_rules()
            self.assertEqual([r["id"] for r in rules], [other["id"], stored["id"]])
            self.assertEqual(rules[0], other)
            self.assertEqual({k: v for k, v in rules[1].items() if k != "killOnDisconnect"},
                             {k: v for k, v in stored.items() if k != "killOnDisconnect"})
            self.assertEqual(running_copies(program), [])

            # Launch App, by hand.
            sheet = self.open_sheet(session, window)
            self.assertFalse(session.is_checked(session.find("check box", "Quit when device disconnects", within=sheet)))
            session.press(session.find("push button", "Launch App", within=sheet))
            session.wait_until(lambda: running_copies(program), "the application running")
            session.press(session.find("push button", "Cancel", within=sheet))

            # The sheet asks the workspace when it is drawn: opened again, it shows the
            # application running, and Quit App ends it.
            sheet = self.open_sheet(session, window)
            session.find("label", "Running", within=sheet)
            session.press(session.find("push button", "Quit App", within=sheet))
            session.wait_until(lambda: not running_copies(program), "the application ended")

            # Delete, after the confirmation.
            session.press(session.find("push button", "Delete Rule", within=sheet))
            alert = session.find("alert", "Delete Rule?")
            session.press(session.find("push button", "Delete", within=alert))
            session.wait_until(lambda: len(session.read_rules()) == 1, "the rule gone from the rule file")
            self.assertEqual(session.read_rules(), [other])


if __name__ == "__main__":
    unittest.main()
