"""A desktop that shows tray icons as StatusNotifierItems and draws their menus itself, as GNOME's AppIndicator
extension does, reduced to what a scenario needs.

`python3 status_notifier.py` is the watcher and its one host: it owns org.kde.StatusNotifierWatcher on the session
bus (the scenario's private one), takes the registrations of items and hosts, registers itself as the host, and
forgets an item whose connection goes. The scenario looks at it, and at the items, through `StatusNotifierView`:
every call has a time limit.
"""

import os
import signal
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
ITEM_PATH = "/StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
CALL_TIMEOUT_MS = 5000

WATCHER_XML = f"""
<node>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg name="service" type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg name="service" type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""


class Watcher:
    def __init__(self, bus):
        self.bus = bus
        self.items = []  # "bus name/object path", in the order registered
        self.hosts = set()
        self.name_watches = {}
        interface = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        bus.register_object(WATCHER_PATH, interface, self.on_call, self.on_get, None)

    def on_call(self, bus, sender, path, interface, method, parameters, invocation):
        (service,) = parameters.unpack()
        if method == "RegisterStatusNotifierItem":
            # The argument is the item's bus name (its path is the usual one) or, from some programs, its path on
            # the caller's own connection.
            name, item_path = (sender, service) if service.startswith("/") else (service, ITEM_PATH)
            self.add_item(name, item_path)
        elif method == "RegisterStatusNotifierHost":
            self.add_host(service)
        invocation.return_value(None)

    def on_get(self, bus, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", bool(self.hosts))
        return GLib.Variant("i", 0)

    def add_item(self, name, item_path):
        item = name + item_path
        if item in self.items:
            return
        self.items.append(item)
        self.watch_name(name)
        self.emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (item,)))
        self.changed("RegisteredStatusNotifierItems", GLib.Variant("as", self.items))

    def add_host(self, name):
        first = not self.hosts
        self.hosts.add(name)
        if first:
            self.emit("StatusNotifierHostRegistered", None)
            self.changed("IsStatusNotifierHostRegistered", GLib.Variant("b", True))

    def watch_name(self, name):
        if name not in self.name_watches:
            self.name_watches[name] = Gio.bus_watch_name_on_connection(
                self.bus, name, Gio.BusNameWatcherFlags.NONE, None, self.name_vanished)

    def name_vanished(self, bus, name):
        Gio.bus_unwatch_name(self.name_watches.pop(name))
        for item in [i for i in self.items if i.startswith(name + "/")]:
            self.items.remove(item)
            self.emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (item,)))
        self.changed("RegisteredStatusNotifierItems", GLib.Variant("as", self.items))

    def emit(self, signal_name, parameters):
        self.bus.emit_signal(None, WATCHER_PATH, WATCHER, signal_name, parameters)

    def changed(self, name, value):
        self.bus.emit_signal(None, WATCHER_PATH, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                             GLib.Variant("(sa{sv}as)", (WATCHER, {name: value}, [])))


def serve():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Watcher(bus)
    loop = GLib.MainLoop()
    host_name = f"org.kde.StatusNotifierHost-{os.getpid()}"

    def acquired(connection, name):
        if name == WATCHER:
            # The host comes up once the watcher is there, as on a desktop; it registers through the bus like any
            # other host would.
            Gio.bus_own_name_on_connection(bus, host_name, Gio.BusNameOwnerFlags.NONE, register_host, None)

    def register_host(connection, name):
        bus.call(WATCHER, WATCHER_PATH, WATCHER, "RegisterStatusNotifierHost", GLib.Variant("(s)", (name,)), None,
                 Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None, None)

    def lost(connection, name):
        print(f"lost the bus name {name}", file=sys.stderr)
        loop.quit()

    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.NONE, acquired, lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    del watcher


class StatusNotifierView:
    """What a scenario sees of the watcher and the items on the bus at `address`."""

    def __init__(self, address):
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, name, path, interface, method, parameters=None, reply_type=None):
        reply = self.bus.call_sync(name, path, interface, method, parameters,
                                   GLib.VariantType.new(reply_type) if reply_type else None,
                                   Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)
        return reply.unpack() if reply is not None else None

    def property(self, name, path, interface, prop):
        (value,) = self.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                             GLib.Variant("(ss)", (interface, prop)), "(v)")
        return value

    def host_ready(self):
        try:
            return self.property(WATCHER, WATCHER_PATH, WATCHER, "IsStatusNotifierHostRegistered")
        except GLib.Error:
            return False

    def items(self):
        return list(self.property(WATCHER, WATCHER_PATH, WATCHER, "RegisteredStatusNotifierItems"))

    @staticmethod
    def split(item):
        slash = item.index("/")
        return item[:slash], item[slash:]

    def menu_path(self, item):
        name, path = self.split(item)
        return self.property(name, path, ITEM_INTERFACE, "Menu")

    def tip(self, item):
        """The text of the item's tip; None when the item did not answer within the time limit."""
        name, path = self.split(item)
        try:
            _, _, title, _ = self.property(name, path, ITEM_INTERFACE, "ToolTip")
        except GLib.Error:
            return None
        return title

    def menu_entries(self, item):
        """(id, label) of each visible entry of the item's menu, top to bottom, as a host gets them to draw it."""
        name, _ = self.split(item)
        menu = self.menu_path(item)
        self.call(name, menu, MENU_INTERFACE, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
        _, (_, _, children) = self.call(name, menu, MENU_INTERFACE, "GetLayout",
                                        GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        entries = []
        for entry_id, properties, _ in children:
            if properties.get("visible", True) and properties.get("type", "standard") != "separator":
                entries.append((entry_id, properties.get("label", "")))
        return entries

    def click(self, item, entry_id):
        name, _ = self.split(item)
        self.call(name, self.menu_path(item), MENU_INTERFACE, "Event",
                  GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("i", 0), 0)))


if __name__ == "__main__":
    serve()
