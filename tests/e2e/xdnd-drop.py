#!/usr/bin/python3
"""Drops a URI list on an X window the way a file manager or a browser does:
through the XDND protocol, with this program as the drag source.

    xdnd-drop.py WINDOW X Y URI...

WINDOW is the target's window id; X Y are root coordinates inside it.
Exits 0 once the target has taken the dropped data (it may finish the drop
later: a program that acts on a drop before answering finishes when it is
done), 1 when it still refused or nothing came within 5 s. A refusal is
not final until then: as a hand moving over the window would, the position
is sent again (a target may refuse while it is still busy or mapping).
"""
import sys
import time

from Xlib import X, Xatom, display, protocol

XDND_VERSION = 5


def main():
    target_id = int(sys.argv[1], 0)
    x, y = int(sys.argv[2]), int(sys.argv[3])
    payload = "".join(uri + "\r\n" for uri in sys.argv[4:]).encode()

    d = display.Display()
    atom = lambda name: d.intern_atom(name)
    selection, uri_list, action_copy = atom("XdndSelection"), atom("text/uri-list"), atom("XdndActionCopy")
    source = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)
    target = d.create_resource_object("window", target_id)

    def send(kind, data):
        event = protocol.event.ClientMessage(window=target, client_type=atom(kind),
                                             data=(32, [source.id] + data))
        target.send_event(event)
        d.flush()

    def position():
        send("XdndPosition", [0, (x << 16) | y, X.CurrentTime, action_copy])

    send("XdndEnter", [XDND_VERSION << 24, uri_list, 0, 0])
    position()
    accepted, dropped, delivered, end = None, False, False, time.time() + 5
    refusals, retry_at = 0, None
    while time.time() < end:
        if retry_at is not None and time.time() >= retry_at:
            retry_at = None
            position()
        if not d.pending_events():
            time.sleep(0.01)
            continue
        e = d.next_event()
        if e.type == X.ClientMessage and e.client_type == atom("XdndStatus"):
            accepted = bool(e.data[1][1] & 1)
            if not accepted:
                refusals += 1
                retry_at = time.time() + 0.2
                continue
            if not dropped:
                send("XdndDrop", [0, X.CurrentTime, 0, 0])
                dropped = True
        elif e.type == X.SelectionRequest:
            requestor = e.requestor
            prop = e.property or e.target
            requestor.change_property(prop, e.target, 8, payload)
            reply = protocol.event.SelectionNotify(time=e.time, requestor=requestor, selection=e.selection,
                                                   target=e.target, property=prop)
            requestor.send_event(reply)
            d.flush()
            delivered = True
            end = min(end, time.time() + 1)
        elif e.type == X.ClientMessage and e.client_type == atom("XdndFinished"):
            return 0
    if delivered:
        return 0
    if not dropped:
        send("XdndLeave", [0, 0, 0, 0])
    what = "refused the drop %d times" % refusals if refusals else "never answered" if accepted is None else "took no data"
    print("xdnd-drop: the target %s" % what, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
