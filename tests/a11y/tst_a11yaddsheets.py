"""The main road of the program through its add sheets, as a user takes it: attach a device (or
join a network), open the settings, add a rule for an installed application in the add sheet,
and the application starts at once."""

import os
import unittest

from a11ydriver import ProgramSession

APP_ID = "org.dorvanquist.TestEditor"
APP_NAME = "Test Editor"


def install_application(session, ready_file):
    """A desktop entry in the session's own data folder for the test application, which writes
    its pid to ready_file when it runs."""
    folder = os.path.join(session.data_home, "applications")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, APP_ID + ".desktop")
    with open(path, "w", encoding="utf-8") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n"
                    % (APP_NAME, os.environ["DORVANQUIST_TERMINATING_APP"]))
    return path


def choose_application(session, sheet):
    """Picks the test application in the sheet's list, which the scan fills a moment after the
    sheet appears."""
    session.toggle(session.find("check box", APP_NAME, within=sheet))


def is_enabled(element):
    import pyatspi  # loaded by the driver once the session's accessibility bus is up
    return element.getState().contains(pyatspi.STATE_ENABLED)


def running_pid(ready_file):
    try:
        with open(ready_file, encoding="utf-8") as file:
            return int(file.read())
    except (OSError, ValueError):
        return None


class TestAddSheets(unittest.TestCase):
    def setUp(self):
        self.launched = []

    def tearDown(self):
        for pid in self.launched:
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass

    def wait_for_launch(self, session, ready_file):
        pid = session.wait_until(lambda: running_pid(ready_file), "the rule's application started")
        self.launched.append(pid)
        return pid

    def test_a_usb_rule_added_in_its_sheet_launches_its_application(self):
        with ProgramSession(usb=True) as session:
            ready_file = os.path.join(session.home, "app-ready")
            entry = install_application(session, ready_file)
            session.attach("1-1", 0x0FD9, 0x0060, manufacturer="Elgato", product="Stream Deck")
            session.start(environment={"DORVANQUIST_TEST_READY_FILE": ready_file})
            window = session.window("Settings")
            session.press(session.find("push button", "Add Rule", within=window))

            sheet = session.window("Add New Rule")
            add = session.find("push button", "Add Rule", within=sheet)
            self.assertFalse(is_enabled(add))
            session.toggle(session.find("check box", "Stream Deck", within=sheet))
            choose_application(session, sheet)
            session.wait_until(lambda: is_enabled(add), "Add Rule enabled")
            session.press(add)

            rules = session.wait_until(lambda: session.read_rules(), "the rule file")
            self.assertEqual(len(rules), 1)
            rule = rules[0]
            self.assertEqual((rule["deviceVendorID"], rule["deviceProductID"], rule["deviceName"]),
                             (0x0FD9, 0x0060, "Stream Deck"))
            self.assertEqual((rule["appBundleIdentifier"], rule["appName"], rule["appPath"]),
                             (APP_ID, APP_NAME, entry))
            self.assertEqual((rule["isEnabled"], rule["launchOnConnect"], rule["killOnDisconnect"]),
                             (True, True, True))
            self.assertEqual(rule["shortcuts"], {"shortcutsOnConnect": [], "shortcutsOnDisconnect": []})
            self.wait_for_launch(session, ready_file)
            session.wait_until(lambda: not session.find_all("dialog", "Add New Rule"), "the sheet closed")

    def test_a_wifi_rule_added_in_its_sheet_launches_its_application(self):
        with ProgramSession(network_manager=True) as session:
            ready_file = os.path.join(session.home, "app-ready")
            entry = install_application(session, ready_file)
            device = session.add_wifi_device()
            session.join(device, session.add_access_point(device, "home_ap", "Home Net"))
            session.start(environment={"DORVANQUIST_TEST_READY_FILE": ready_file})
            window = session.window("Settings")
            session.press(session.find("page tab", "WiFi Rules", within=window))
            session.press(session.find("push button", "Add Rule", within=window))

            sheet = session.window("Add WiFi Rule")
            field = session.find("text", "Network name (SSID)", within=sheet)
            session.wait_until(lambda: session.text_of(field) == "Home Net", "the joined network in the field")
            choose_application(session, sheet)
            add = session.find("push button", "Add Rule", within=sheet)
            session.wait_until(lambda: is_enabled(add), "Add Rule enabled")
            session.press(add)

            rules = session.wait_until(lambda: session.read_wifi_rules(), "the Wi-Fi rule file")
            self.assertEqual(len(rules), 1)
            self.assertEqual(rules[0]["ssid"], "Home Net")
            self.assertEqual((rules[0]["appBundleIdentifier"], rules[0]["appPath"]), (APP_ID, entry))
            self.wait_for_launch(session, ready_file)


if __name__ == "__main__":
    unittest.main()
