"""The General tab of the real program: launch at login registers the program with the desktop's
autostart folder and unregisters it again, and the setting follows the switch."""

import configparser
import os
import subprocess
import unittest

from a11ydriver import ProgramSession


def stored_settings(session):
    settings = configparser.ConfigParser(interpolation=None)
    settings.optionxform = str
    settings.read(os.path.join(session.config_home, "Dorvanquist", "Dorvanquist.conf"), encoding="utf-8")
    return dict(settings["General"]) if settings.has_section("General") else {}


def entry_lines(path):
    try:
        with open(path, encoding="utf-8") as entry:
            return entry.read().splitlines()
    except FileNotFoundError:
        return None


class TestGeneralTab(unittest.TestCase):
    def test_launch_at_login_registers_and_unregisters_the_program(self):
        with ProgramSession() as session:
            session.start()
            window = session.window("Settings")
            session.press(session.find("page tab", "General", within=window))
            switch = session.find("check box", "Launch at Login", within=window)
            self.assertFalse(session.is_checked(switch))
            self.assertEqual(stored_settings(session), {}, "opening the tab stores nothing")

            entry = os.path.join(session.config_home, "autostart", "dorvanquist.desktop")
            session.toggle(switch)
            lines = session.wait_until(lambda: entry_lines(entry), "the autostart entry")
            program = os.environ["DORVANQUIST_EXECUTABLE"]
            self.assertIn('Exec="%s"' % program, lines)
            validation = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual((validation.returncode, validation.stdout), (0, ""))
            session.wait_until(lambda: session.is_checked(switch), "the switch on")
            self.assertEqual(stored_settings(session), {"launchAtLogin": "true"})

            session.toggle(switch)
            session.wait_until(lambda: not os.path.exists(entry), "the autostart entry gone")
            session.wait_until(lambda: stored_settings(session) == {"launchAtLogin": "false"},
                               "launchAtLogin stored false; stored: %s" % stored_settings(session))
            self.assertFalse(session.is_checked(switch))
            self.assertEqual([line for line in session.output() if "login item" in line], [])


if __name__ == "__main__":
    unittest.main()
