"""Drives the real program through the accessibility bus, as a screen reader or a user would.

A test is a Python file beside this one, registered in CMakeLists.txt with
    add_a11y_test(NAME tst_mything SCRIPT tst_mything.py [USB])
(USB runs the test under umockdev-wrapper, for tests that attach USB devices). The test gets
the program from DORVANQUIST_EXECUTABLE and this module on its PYTHONPATH. Use:

    import unittest
    from a11ydriver import ProgramSession

    class TestMyThing(unittest.TestCase):
        def test_it(self):
            with ProgramSession(network_manager=True, usb=False) as session:
                session.write_rules(usb=[rule_dict, ...], wifi=[...])   # before start()
                session.start()                          # "-UITesting" unless told otherwise
                window = session.window("Settings")      # a window by its title
                session.press(session.find("page tab", "WiFi Rules", within=window))
                switch = session.find("check box", "Enabled", within=window)
                session.toggle(switch)
                session.wait_until(lambda: not session.read_rules()[0]["isEnabled"],
                                   "the rule saved switched off")
                session.fill(session.find("text", "SSID"), "Home")
                session.click(element); session.click(element, 3)   # a real pointer click
                session.key("Delete")                    # keys go to the focused window
                session.wait_for_line("some console line")

    if __name__ == "__main__":
        unittest.main()

Each session has its own HOME and XDG folders (rules in session.rules_folder, settings under
session.config_home), notification daemon (dbusmock; notifications() lists what was posted),
and, when asked, a dbusmock NetworkManager on the system bus (add_wifi_device(),
add_access_point(), join(), leave()) and a umockdev testbed (usb=True: attach() and detach();
attach what the program must find at start before start()). stop() ends the program with
SIGTERM; start() may run it again in the same session. The X server (Xvfb), the session and
system buses and the accessibility bus are private to the test process and shared by its
sessions, so tests run side by side.

Elements are found by role name ("push button", "check box", "page tab", "page tab list",
"list", "list item", "text", "label", "dialog") and accessible name (the visible text, or the
accessible name given to a control without text); objectNames do not reach the bus. Only
elements showing on screen are found (a hidden tab's are not). find() waits for the element;
every wait has a generous limit and fails the test naming what it waited for; dump() prints
the tree for a failure message. A Qt window is a "filler" named by its title, a sheet a "dialog".
In the rule tabs, each list ("USB rules", "WiFi rules") holds a "list item" per rule named
"<application>, <device or SSID>", with a "check box" "Enabled" inside; press() on a row opens
its edit sheet as a click does, focus() selects it (then key("Delete") deletes it).
"""

import atexit
import ctypes
import json
import os
import signal
import subprocess
import tempfile
import threading
import time

LIMIT = 30.0
POLL = 0.05
PYTHON = "/usr/bin/python3"


class WaitTimeout(AssertionError):
    pass


def wait_until(condition, what, limit=LIMIT):
    """Returns the first true value of condition(), or fails naming what it waited for."""
    deadline = time.monotonic() + limit
    while True:
        try:
            value = condition()
        except Exception as error:  # an element that vanished while looked at: look again
            value, last_error = None, error
        else:
            last_error = None
        if value:
            return value
        if time.monotonic() > deadline:
            suffix = " (last error: %s)" % last_error if last_error else ""
            raise WaitTimeout("waited %.0f s for %s%s" % (limit, what, suffix))
        time.sleep(POLL)


def _die_with_parent():
    # A test killed by its time limit must not leave its servers behind.
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    os.setpgid(0, 0)


def _spawn(processes, arguments, environment, **options):
    process = subprocess.Popen(arguments, env=environment, preexec_fn=_die_with_parent, **options)
    processes.append(process)
    return process


def _end(processes):
    for process in reversed(processes):
        # Each runs in a group of its own, with what it started (the accessibility bus's daemon).
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
    processes.clear()


class _Desktop:
    """The X server, the session and system buses and the accessibility bus: one for the test
    process, since the accessibility library binds itself to the first accessibility bus it sees."""

    instance = None

    @classmethod
    def get(cls):
        if cls.instance is None:
            desktop = cls()
            try:
                desktop._start()
            except BaseException:
                desktop.close()
                raise
            cls.instance = desktop
            atexit.register(desktop.close)
        return cls.instance

    def __init__(self):
        self._processes = []
        self._buses = {}
        self.environment = {}

    def _start(self):
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith(("DBUS_", "XDG_", "AT_SPI", "WAYLAND", "QT_QPA"))
                       and key not in ("DISPLAY", "XAUTHORITY", "XCTestConfigurationFilePath")}
        environment["DISPLAY"] = self._start_x_server(environment)
        environment["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(environment)
        environment["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_bus(environment)
        self.environment = environment
        _spawn(self._processes, ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], environment,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: self.has_owner("org.a11y.Bus", system=False), "the accessibility bus")
        # The accessibility library finds its bus through the session bus and display it sees.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[key] = environment[key]
        global pyatspi
        import pyatspi

    def _start_x_server(self, environment):
        reading, writing = os.pipe()
        _spawn(self._processes, ["Xvfb", "-displayfd", str(writing), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], environment, pass_fds=(writing,), stderr=subprocess.DEVNULL)
        os.close(writing)
        with os.fdopen(reading) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        return ":" + number

    def _start_bus(self, environment):
        bus = _spawn(self._processes, ["dbus-daemon", "--session", "--nofork", "--print-address=1"], environment,
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        return address

    def bus(self, system):
        key = "system" if system else "session"
        if key not in self._buses:
            import dbus
            address = self.environment["DBUS_SYSTEM_BUS_ADDRESS" if system else "DBUS_SESSION_BUS_ADDRESS"]
            self._buses[key] = dbus.bus.BusConnection(address)
        return self._buses[key]

    def has_owner(self, name, system):
        return bool(self.bus(system).name_has_owner(name))

    def close(self):
        self._buses = {}
        _end(self._processes)


class ProgramSession:
    def __init__(self, network_manager=False, usb=False):
        self._wants_network_manager = network_manager
        self._usb = usb
        self._processes = []
        self._folder = tempfile.TemporaryDirectory(prefix="dorvanquist-a11y-")
        self.program = None
        self.lines = []
        self._lines_lock = threading.Lock()
        self._testbed = None
        self._desktop = None
        self.environment = {}

    # ----- setting up and tearing down -------------------------------------------------------

    def __enter__(self):
        try:
            self._set_up()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _set_up(self):
        self._desktop = _Desktop.get()
        root = self._folder.name
        self.home = os.path.join(root, "home")
        self.config_home = os.path.join(self.home, ".config")
        self.data_home = os.path.join(self.home, ".local", "share")
        runtime = os.path.join(root, "runtime")
        for folder in (self.config_home, self.data_home, os.path.join(self.home, ".cache")):
            os.makedirs(folder)
        os.makedirs(runtime, mode=0o700)
        self.rules_folder = os.path.join(self.data_home, "Dorvanquist")
        self.environment = dict(self._desktop.environment)
        self.environment.update(HOME=self.home, XDG_CONFIG_HOME=self.config_home, XDG_DATA_HOME=self.data_home,
                                XDG_CACHE_HOME=os.path.join(self.home, ".cache"), XDG_RUNTIME_DIR=runtime,
                                XDG_DATA_DIRS="/usr/local/share:/usr/share")
        self._start_mock("org.freedesktop.Notifications", ["-t", "notification_daemon"], system=False)
        if self._wants_network_manager:
            self._start_mock("org.freedesktop.NetworkManager", ["--system", "-t", "networkmanager"], system=True)
        if self._usb:
            self._start_testbed()

    def bus(self, system):
        """A connection to the session bus, or to the system bus, of the session."""
        return self._desktop.bus(system)

    def _start_mock(self, name, arguments, system):
        # dbusmock's --system means the system bus address, which is our private one.
        _spawn(self._processes, [PYTHON, "-m", "dbusmock"] + arguments, self.environment,
               stdout=subprocess.DEVNULL)
        wait_until(lambda: self._desktop.has_owner(name, system), "the mocked %s" % name)

    def stop(self):
        """Ends the program as the session ends it (SIGTERM), killing it when it hangs."""
        if self.program and self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            try:
                self.program.wait(10)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()

    def close(self):
        self.stop()
        _end(self._processes)
        # The mocks of the next session take the same names.
        if self._desktop:
            for name, system in (("org.freedesktop.Notifications", False), ("org.freedesktop.NetworkManager", True)):
                wait_until(lambda: not self._desktop.has_owner(name, system), "%s gone" % name)
        self._testbed = None
        self._folder.cleanup()

    # ----- the program --------------------------------------------------------------------------

    def start(self, arguments=("-UITesting",), environment=None):
        """Starts the program in the session, and waits until it is on the accessibility bus."""
        program_environment = dict(self.environment)
        program_environment.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        if self._testbed is not None:
            program_environment["UMOCKDEV_DIR"] = self._testbed.get_root_dir()
        program_environment.update(environment or {})
        executable = os.environ["DORVANQUIST_EXECUTABLE"]
        self.program = _spawn(self._processes, [executable] + list(arguments), program_environment,
                                   stdout=subprocess.PIPE, text=True, bufsize=1)
        threading.Thread(target=self._read_lines, daemon=True).start()
        return self.application()

    def _read_lines(self):
        for line in self.program.stdout:
            with self._lines_lock:
                self.lines.append(line.rstrip("\n"))

    def output(self):
        with self._lines_lock:
            return list(self.lines)

    def wait_for_line(self, text, start=0, limit=LIMIT):
        """Waits for a line of the program's standard output that reads exactly text; its index."""
        def found():
            lines = self.output()
            for index in range(start, len(lines)):
                if lines[index] == text:
                    return index + 1
            return None
        return wait_until(found, 'the line "%s"; output: %s' % (text, self.output()[start:]), limit) - 1

    def application(self, limit=LIMIT):
        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                child = desktop.getChildAtIndex(index)
                if child is not None and child.name == "Dorvanquist":
                    return child
            self._check_running()
            return None
        return wait_until(find, "the program on the accessibility bus", limit)

    def _check_running(self):
        if self.program.poll() is not None:
            raise AssertionError("the program ended with %s; output: %s" % (self.program.returncode, self.output()))

    # ----- finding elements ---------------------------------------------------------------------

    @staticmethod
    def _children(element):
        for index in range(element.childCount):
            child = element.getChildAtIndex(index)
            if child is not None:
                yield child

    def find_all(self, role, name=None, within=None, showing=True):
        """Every element below within (the program) of that role and, if given, name."""
        matches = []
        pending = [within or self.application()]
        while pending:
            element = pending.pop(0)
            for child in self._children(element):
                if child.getRoleName() == role and (name is None or child.name == name) \
                        and (not showing or child.getState().contains(pyatspi.STATE_SHOWING)):
                    matches.append(child)
                pending.append(child)
        return matches

    def find(self, role, name=None, within=None, limit=LIMIT):
        """The first such element, waiting for it to appear."""
        def first():
            found = self.find_all(role, name, within)
            return found[0] if found else None
        return wait_until(first, "a %s named %r" % (role, name), limit)

    def window(self, title, limit=LIMIT):
        """A top-level window of the program by its title: Qt shows a window as a filler, a
        frame or a dialog."""
        def first():
            for child in self._children(self.application()):
                if child.name == title and child.getRoleName() in ("filler", "frame", "dialog", "window"):
                    return child
            return None
        return wait_until(first, "a window titled %r" % title, limit)

    def names(self, role, within=None):
        return [element.name for element in self.find_all(role, None, within)]

    def dump(self, element=None, depth=0):
        """The tree below the element as text, for a failure message."""
        element = element or self.application()
        text = "%s%s %r\n" % ("  " * depth, element.getRoleName(), element.name)
        for child in self._children(element):
            text += self.dump(child, depth + 1)
        return text

    # ----- acting -----------------------------------------------------------------------------

    @staticmethod
    def _do_action(element, wanted):
        actions = element.queryAction()
        for index in range(actions.nActions):
            if actions.getName(index) == wanted:
                return actions.doAction(index)
        raise AssertionError("%s %r has no action %s" % (element.getRoleName(), element.name, wanted))

    def press(self, element):
        self._do_action(element, "Press")

    def toggle(self, element):
        self._do_action(element, "Toggle")

    @staticmethod
    def is_checked(element):
        return element.getState().contains(pyatspi.STATE_CHECKED)

    @staticmethod
    def is_selected(element):
        return element.getState().contains(pyatspi.STATE_SELECTED)

    @staticmethod
    def is_focused(element):
        return element.getState().contains(pyatspi.STATE_FOCUSED)

    @staticmethod
    def wait_until(condition, what, limit=LIMIT):
        return wait_until(condition, what, limit)

    @staticmethod
    def fill(element, text):
        element.queryEditableText().setTextContents(text)

    @staticmethod
    def text_of(element):
        content = element.queryText()
        return content.getText(0, content.characterCount)

    @staticmethod
    def focus(element):
        element.queryComponent().grabFocus()

    def _xdotool(self, *arguments):
        subprocess.run(["xdotool"] + list(arguments), env=self.environment, check=True)

    def click(self, element, button=1):
        """A real pointer click at the middle of the element (button 3 opens a context menu)."""
        x, y, width, height = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self._xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", str(button))

    def key(self, *keys):
        """Presses keys (X key names: "Delete", "Return", "Escape", "ctrl+comma") on the focused window."""
        self._xdotool("key", *keys)

    # ----- the files the program writes ---------------------------------------------------------

    def _rules_path(self, name):
        return os.path.join(self.rules_folder, name)

    def write_rules(self, usb=None, wifi=None):
        """Stores rule lists (lists of rule records as dictionaries) for the program to load."""
        os.makedirs(self.rules_folder, exist_ok=True)
        for name, rules in (("bindings.json", usb), ("wifi-bindings.json", wifi)):
            if rules is not None:
                with open(self._rules_path(name), "w", encoding="utf-8") as file:
                    json.dump(rules, file, indent=2)

    def _read(self, name):
        with open(self._rules_path(name), encoding="utf-8") as file:
            return json.load(file)

    def read_rules(self):
        return self._read("bindings.json")

    def read_wifi_rules(self):
        return self._read("wifi-bindings.json")

    def notifications(self):
        """The (summary, body) of every notification the program posted so far."""
        mock = self.bus(False).get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
        calls = mock.GetMethodCalls("Notify", dbus_interface="org.freedesktop.DBus.Mock")
        # Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
        return [(str(arguments[3]), str(arguments[4])) for _, arguments in calls]

    # ----- NetworkManager -----------------------------------------------------------------------

    def _network_manager_mock(self, path="/org/freedesktop/NetworkManager"):
        import dbus
        return dbus.Interface(self.bus(True).get_object("org.freedesktop.NetworkManager", path),
                              "org.freedesktop.DBus.Mock")

    def add_wifi_device(self, name="wlan0"):
        """A Wi-Fi device that has joined nothing; its object path."""
        import dbus
        device = str(self._network_manager_mock().AddWiFiDevice(name, name, 30))
        self._network_manager_mock(device).AddProperty("org.freedesktop.NetworkManager.Device.Wireless",
                                                  "ActiveAccessPoint", dbus.ObjectPath("/"))
        return device

    def add_access_point(self, device, name, ssid, bssid="02:00:00:00:00:01"):
        """An access point of the network seen by the device; its object path, for join()."""
        import dbus
        return str(self._network_manager_mock().AddAccessPoint(device, name, ssid, bssid, dbus.UInt32(2),
                                                          dbus.UInt32(2412), dbus.UInt32(54000), dbus.Byte(75),
                                                          dbus.UInt32(1)))

    def _set_active_access_point(self, device, access_point):
        import dbus
        self._network_manager_mock().SetProperty(device, "org.freedesktop.NetworkManager.Device.Wireless",
                                            "ActiveAccessPoint", dbus.ObjectPath(access_point))

    def join(self, device, access_point):
        self._set_active_access_point(device, access_point)

    def leave(self, device):
        self._set_active_access_point(device, "/")

    # ----- USB ----------------------------------------------------------------------------------

    def _start_testbed(self):
        if "umockdev" not in os.environ.get("LD_PRELOAD", ""):
            raise RuntimeError("a test with USB devices runs under umockdev-wrapper (add_a11y_test ... USB)")
        import gi
        gi.require_version("UMockdev", "1.0")
        from gi.repository import UMockdev
        self._testbed = UMockdev.Testbed.new()

    def attach(self, name, vendor_id, product_id, manufacturer="", product="", serial="", bus=1, port=1):
        """Attaches a USB device (ids as numbers); its sysfs path, for detach()."""
        attributes = ["idVendor", "%04x" % vendor_id, "idProduct", "%04x" % product_id,
                      "busnum", str(bus), "devpath", str(port)]
        for key, value in (("manufacturer", manufacturer), ("product", product), ("serial", serial)):
            if value:
                attributes += [key, value]
        return self._testbed.add_device("usb", name, None, attributes, ["DEVTYPE", "usb_device"])

    def detach(self, syspath):
        self._testbed.uevent(syspath, "remove")
        self._testbed.remove_device(syspath)
