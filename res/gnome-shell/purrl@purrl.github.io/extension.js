// The Purrl! helper in GNOME Shell. On GNOME's Wayland session a program can
// neither read the pointer outside its own windows nor put a surface below
// every window; the shell can do both. This extension owns a bus name of
// the program's and offers, to Purrl! on the session bus:
//   - the pointer: WatchPointer sends the position at once (the program's
//     handshake), then at most one PointerMoved every 40 ms while it moves
//     and none while it rests; the last position always arrives;
//   - the cat's pictures: each image sent once (premultiplied ARGB32) and
//     then shown, moved and hidden by its id, at logical stage coordinates,
//     in one non-reactive actor just above the desktop's background: below
//     every window, and every click goes through it to the desktop.
// Nothing runs while no program watches: the pointer is followed only for
// watchers that are on the bus, and the cat's actor goes with the
// program that showed it.
/* exported init */
'use strict';

const { Clutter, Cogl, Gio, GLib, Meta, St } = imports.gi;
const Main = imports.ui.main;

const BUS_NAME = 'io.github.purrl.Purrl.Shell';
const OBJECT_PATH = '/io/github/purrl/Purrl/Shell';
const INTERFACE = 'io.github.purrl.Purrl.Shell1';
// The protocol's version: raised on any change the program must know of.
const VERSION = 1;
// The pointer is sent at most this often while it moves.
const POINTER_COALESCE_MS = 40;
// A picture larger than this is refused: no cat is that big, and the shell
// keeps what it is sent.
const MAX_IMAGE_SIDE = 1024;
const MAX_IMAGES = 512;

const IFACE_XML = `
<node>
  <interface name="${INTERFACE}">
    <method name="GetVersion">
      <arg type="u" name="version" direction="out"/>
    </method>
    <method name="WatchPointer"/>
    <method name="UnwatchPointer"/>
    <signal name="PointerMoved">
      <arg type="i" name="x"/>
      <arg type="i" name="y"/>
    </signal>
    <method name="AddImage">
      <arg type="u" name="id" direction="in"/>
      <arg type="i" name="width" direction="in"/>
      <arg type="i" name="height" direction="in"/>
      <arg type="ay" name="argb32" direction="in"/>
    </method>
    <method name="RemoveImage">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="ShowImage">
      <arg type="u" name="id" direction="in"/>
      <arg type="d" name="x" direction="in"/>
      <arg type="d" name="y" direction="in"/>
      <arg type="d" name="scale" direction="in"/>
    </method>
    <method name="HideImage"/>
  </interface>
</node>`;

// The one private field of the shell this extension uses: the group that
// holds the desktop's background actors, at the bottom of the window group.
// Nothing public puts an actor between the wallpaper and the windows. When
// a shell lacks it, null: the extension then offers no pictures (AddImage
// and ShowImage fail) and the program keeps the cat in its window.
function backgroundGroup() {
    const group = Main.layoutManager._backgroundGroup;
    return group instanceof Clutter.Actor ? group : null;
}

// A D-Bus error that the program reads as "cannot do this here".
function refuse(invocation, message) {
    invocation.return_dbus_error(`${INTERFACE}.Error.Refused`, message);
}

class PointerFeed {
    constructor(emit) {
        this._emit = emit;
        this._tracker = null;
        this._moved = 0;
        this._timer = 0;
        this._last = null;
    }

    start() {
        if (this._tracker)
            return;
        this._tracker = Meta.CursorTracker.get_for_display(global.display);
        this._moved = this._tracker.connect('position-invalidated', () => this._onMoved());
    }

    stop() {
        if (this._tracker) {
            this._tracker.disconnect(this._moved);
            this._tracker = null;
        }
        if (this._timer) {
            GLib.source_remove(this._timer);
            this._timer = 0;
        }
        this._last = null;
    }

    // The present position, to one watcher, whatever was sent before.
    position() {
        const [x, y] = global.get_pointer();
        return [x, y];
    }

    _send() {
        const p = this.position();
        if (this._last && this._last[0] === p[0] && this._last[1] === p[1])
            return false;
        this._last = p;
        this._emit(p);
        return true;
    }

    // The first move after a rest goes out at once; moves within the next
    // 40 ms are folded into one, sent when the window ends.
    _onMoved() {
        if (this._timer)
            return;
        if (!this._send())
            return;
        this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, POINTER_COALESCE_MS, () => {
            if (this._send())
                return GLib.SOURCE_CONTINUE;
            this._timer = 0;
            return GLib.SOURCE_REMOVE;
        });
    }
}

class CatActor {
    constructor(group) {
        this._group = group;
        this._images = new Map();
        this._actor = new Clutter.Actor({
            name: 'purrl-cat',
            reactive: false,
            visible: false,
        });
        this._actor.set_content_scaling_filters(
            Clutter.ScalingFilter.NEAREST, Clutter.ScalingFilter.NEAREST);
        group.add_child(this._actor);
        // Backgrounds are replaced (a new wallpaper, a monitor change) by
        // new actors in the group: the cat stays above them.
        this._added = group.connect('actor-added', () => this._raise());
        this._raise();
    }

    destroy() {
        this._group.disconnect(this._added);
        this._actor.destroy();
        this._images.clear();
    }

    _raise() {
        this._group.set_child_above_sibling(this._actor, null);
    }

    add(id, width, height, pixels) {
        if (width <= 0 || height <= 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
            throw new Error(`an image of ${width} x ${height}`);
        if (pixels.length !== width * height * 4)
            throw new Error(`${pixels.length} bytes for ${width} x ${height}`);
        if (!this._images.has(id) && this._images.size >= MAX_IMAGES)
            throw new Error(`more than ${MAX_IMAGES} images`);
        const image = St.ImageContent.new_with_preferred_size(width, height);
        // Premultiplied ARGB32 in the machine's order: B, G, R, A in memory.
        image.set_data(pixels, Cogl.PixelFormat.BGRA_8888_PRE, width, height, width * 4);
        this._images.set(id, { image, width, height });
    }

    remove(id) {
        const entry = this._images.get(id);
        if (entry && this._actor.content === entry.image) {
            this._actor.hide();
            this._actor.content = null;
        }
        this._images.delete(id);
    }

    show(id, x, y, scale) {
        const entry = this._images.get(id);
        if (!entry)
            throw new Error(`no image ${id}`);
        if (!(scale > 0) || !Number.isFinite(x) || !Number.isFinite(y))
            throw new Error('no place for the image');
        this._actor.content = entry.image;
        this._actor.set_position(x, y);
        this._actor.set_size(entry.width * scale, entry.height * scale);
        this._actor.show();
    }

    hide() {
        this._actor.hide();
    }
}

class PurrlService {
    constructor() {
        this._dbus = Gio.DBusExportedObject.wrapJSObject(IFACE_XML, this);
        this._watchers = new Map();  // unique name -> name watch id
        this._feed = new PointerFeed(p => this._broadcast(p));
        this._cat = null;
        this._catOwner = null;
        this._catOwnerWatch = 0;
        this._nameId = 0;
    }

    enable() {
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        if (this._nameId) {
            Gio.bus_unown_name(this._nameId);
            this._nameId = 0;
        }
        this._dbus.unexport();
        this._feed.stop();
        for (const id of this._watchers.values())
            Gio.bus_unwatch_name(id);
        this._watchers.clear();
        this._dropCat();
    }

    _connection() {
        return this._dbus.get_connection() || Gio.DBus.session;
    }

    // Unicast: only watchers hear the pointer.
    _broadcast([x, y]) {
        for (const name of this._watchers.keys())
            this._signal(name, x, y);
    }

    _signal(name, x, y) {
        try {
            this._connection().emit_signal(name, OBJECT_PATH, INTERFACE, 'PointerMoved',
                new GLib.Variant('(ii)', [x, y]));
        } catch (e) {
            logError(e, 'Purrl: sending the pointer');
        }
    }

    // A watcher or the cat's owner that leaves the bus (exits, crashes)
    // stops what it asked for.
    _watchName(name, vanished) {
        return Gio.bus_watch_name_on_connection(this._connection(), name,
            Gio.BusNameWatcherFlags.NONE, null, () => vanished(name));
    }

    _unwatch(name) {
        const id = this._watchers.get(name);
        if (id === undefined)
            return;
        Gio.bus_unwatch_name(id);
        this._watchers.delete(name);
        if (this._watchers.size === 0)
            this._feed.stop();
    }

    _dropCat() {
        if (this._catOwnerWatch) {
            Gio.bus_unwatch_name(this._catOwnerWatch);
            this._catOwnerWatch = 0;
        }
        this._catOwner = null;
        if (this._cat) {
            this._cat.destroy();
            this._cat = null;
        }
    }

    // The cat's actor belongs to the first program that sends a picture;
    // another one is refused while that one is on the bus.
    _catFor(invocation) {
        const sender = invocation.get_sender();
        if (this._catOwner && this._catOwner !== sender)
            throw new Error('another program shows its cat');
        if (!this._cat) {
            const group = backgroundGroup();
            if (!group)
                throw new Error('this shell has no background group');
            this._cat = new CatActor(group);
            this._catOwner = sender;
            this._catOwnerWatch = this._watchName(sender, () => this._dropCat());
        }
        return this._cat;
    }

    GetVersionAsync(params, invocation) {
        invocation.return_value(new GLib.Variant('(u)', [VERSION]));
    }

    WatchPointerAsync(params, invocation) {
        const sender = invocation.get_sender();
        if (!this._watchers.has(sender))
            this._watchers.set(sender, this._watchName(sender, name => this._unwatch(name)));
        this._feed.start();
        invocation.return_value(null);
        // The handshake: the position now, whether or not it moves.
        const [x, y] = this._feed.position();
        this._signal(sender, x, y);
    }

    UnwatchPointerAsync(params, invocation) {
        this._unwatch(invocation.get_sender());
        invocation.return_value(null);
    }

    AddImageAsync([id, width, height, pixels], invocation) {
        try {
            this._catFor(invocation).add(id, width, height, pixels);
            invocation.return_value(null);
        } catch (e) {
            refuse(invocation, e.message);
        }
    }

    RemoveImageAsync([id], invocation) {
        if (this._cat && this._catOwner === invocation.get_sender())
            this._cat.remove(id);
        invocation.return_value(null);
    }

    ShowImageAsync([id, x, y, scale], invocation) {
        try {
            this._catFor(invocation).show(id, x, y, scale);
            invocation.return_value(null);
        } catch (e) {
            refuse(invocation, e.message);
        }
    }

    HideImageAsync(params, invocation) {
        if (this._cat && this._catOwner === invocation.get_sender())
            this._cat.hide();
        invocation.return_value(null);
    }
}

class Extension {
    constructor() {
        this._service = null;
    }

    enable() {
        this._service = new PurrlService();
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

function init() {
    return new Extension();
}
