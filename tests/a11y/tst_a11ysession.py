"""The session the accessibility tests run the program in: its window reaches the bus, and the
USB devices and networks of the session reach the program."""

import unittest

from a11ydriver import ProgramSession

USB_PASS = "🔍 [AppController] Evaluating all bindings..."
WIFI_PASS = "📶 [AppController] Evaluating all WiFi bindings..."


class TestSession(unittest.TestCase):
    def test_the_settings_window_opens_by_itself_and_its_tabs_answer(self):
        with ProgramSession() as session:
            session.start()
            window = session.window("Settings")
            tabs = session.find_all("page tab", within=window)
            self.assertEqual([tab.name for tab in tabs], ["USB Rules", "WiFi Rules", "Devices", "General"])
            # The tab list is named after its current tab, as a screen reader announces it.
            tab_list = session.find("page tab list", within=window)
            self.assertEqual(tab_list.name, "USB Rules")
            session.press(tabs[1])
            session.wait_until(lambda: tab_list.name == "WiFi Rules", "the WiFi Rules tab current")

    def test_an_attached_usb_device_reaches_the_program(self):
        with ProgramSession(usb=True) as session:
            session.start()
            session.window("Settings")
            # No pass runs at start in the test mode, so the pass comes from the attach.
            self.assertNotIn(USB_PASS, session.output())
            session.attach("1-1", 0x0781, 0x5583, manufacturer="SanDisk", product="Ultra Fit")
            found = session.wait_for_line(USB_PASS)
            session.wait_for_line("   📱 Connected devices: 1", found)
            session.wait_for_line("      - Ultra Fit (VID: 0x0781, PID: 0x5583)", found)

    def test_a_joined_network_reaches_the_program(self):
        with ProgramSession(network_manager=True) as session:
            device = session.add_wifi_device()
            access_point = session.add_access_point(device, "home_ap", "Home Net")
            session.start()
            session.window("Settings")
            joined = len(session.output())
            session.join(device, access_point)
            found = session.wait_for_line(WIFI_PASS, joined)
            session.wait_for_line("   📶 Current SSID: 'Home Net'", found)


if __name__ == "__main__":
    unittest.main()
