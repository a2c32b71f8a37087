"""The rule tabs of the real program's settings window, as a user drives them: the stored rules are
listed, a switch turns one rule off in its file, and the Delete key removes one."""

import copy
import unittest

from a11ydriver import ProgramSession

NO_SHORTCUTS = {"shortcutsOnConnect": [], "shortcutsOnDisconnect": []}


def usb_rule(number, app_name, product_id):
    return {"id": "6F1C1B2E-0B5D-4C84-9E43-2A7D6B1E0C0%d" % number, "deviceVendorID": 0x0FD9,
            "deviceProductID": product_id, "deviceName": "Deck " + app_name,
            "appBundleIdentifier": "org.example." + app_name, "appName": app_name,
            "appPath": "/usr/share/applications/org.example.%s.desktop" % app_name, "isEnabled": True,
            "killOnDisconnect": True, "launchOnConnect": number == 1, "forceQuitAllowed": number == 2,
            "forceQuitTimeout": 2.5, "shortcuts": {"shortcutsOnConnect": ["Lights On"], "shortcutsOnDisconnect": []}}


WIFI_RULE = {"id": "0D3E5A77-91B4-4F0A-8C2E-5B6A7C8D9E02", "ssid": "Home Net", "appBundleIdentifier": "org.example.Mail",
             "appName": "Mail", "appPath": "/usr/share/applications/org.example.Mail.desktop", "isEnabled": False,
             "launchOnConnect": True, "killOnDisconnect": False, "forceQuitAllowed": False, "forceQuitTimeout": 1.0,
             "shortcuts": NO_SHORTCUTS}


class TestRuleTabsWindow(unittest.TestCase):
    def test_rules_are_listed_switched_off_and_deleted(self):
        writer, mixer = usb_rule(1, "Writer", 0x006D), usb_rule(2, "Mixer", 0x006E)
        with ProgramSession() as session:
            session.write_rules(usb=[writer, mixer], wifi=[WIFI_RULE])
            session.start()
            window = session.window("Settings")
            rules = session.find("list", "USB rules", within=window)
            session.wait_until(lambda: len(session.find_all("list item", within=rules)) == 2, "two USB rules listed")
            self.assertEqual(session.names("list item", within=rules), ["Writer, Deck Writer", "Mixer, Deck Mixer"])

            session.press(session.find("page tab", "WiFi Rules", within=window))
            wifi_rules = session.find("list", "WiFi rules", within=window)
            wifi_row = session.find("list item", "Mail, Home Net", within=wifi_rules)
            self.assertFalse(session.is_checked(session.find("check box", "Enabled", within=wifi_row)))
            session.press(session.find("page tab", "USB Rules", within=window))

            # Switching the second rule off changes that rule's isEnabled and nothing else.
            mixer_row = session.find("list item", "Mixer, Deck Mixer", within=rules)
            switch = session.find("check box", "Enabled", within=mixer_row)
            self.assertTrue(session.is_checked(switch))
            session.toggle(switch)
            session.wait_until(lambda: not session.read_rules()[1]["isEnabled"], "the Mixer rule saved off")
            expected = copy.deepcopy([writer, mixer])
            expected[1]["isEnabled"] = False
            self.assertEqual(session.read_rules(), expected)
            session.wait_until(lambda: not session.is_checked(switch), "the switch shown off")
            self.assertIn("Disabled", session.names("label", within=mixer_row))
            self.assertEqual(session.read_wifi_rules(), [WIFI_RULE])
            # The rule was not opened for editing.
            self.assertEqual(session.find_all("dialog"), [])

            # The Delete key on the selected first row removes it from the file, unasked.
            writer_row = session.find("list item", "Writer, Deck Writer", within=rules)
            session.click(writer_row)
            session.wait_until(lambda: session.is_selected(writer_row), "the Writer row selected")
            # The click opened the rule's edit sheet; Escape closes it unsaved.
            session.wait_until(lambda: session.find_all("dialog"), "the edit sheet")
            session.key("Escape")
            session.wait_until(lambda: not session.find_all("dialog"), "the edit sheet closed")
            session.key("Delete")
            session.wait_until(lambda: len(session.read_rules()) == 1, "the Writer rule deleted")
            self.assertEqual(session.read_rules(), expected[1:])
            session.wait_until(lambda: session.names("list item", within=rules) == ["Mixer, Deck Mixer"],
                               "only the Mixer row listed")
            self.assertEqual(session.read_wifi_rules(), [WIFI_RULE])


if __name__ == "__main__":
    unittest.main()
