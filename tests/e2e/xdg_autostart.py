#!/usr/bin/env python3
"""Reads an autostart entry as a desktop session does at login.

    xdg_autostart.py ENTRY [DESKTOP]

Follows the rules of the XDG autostart and desktop entry formats: the
[Desktop Entry] group, Hidden, OnlyShowIn and NotShowIn against the session's
desktop names (DESKTOP, else $XDG_CURRENT_DESKTOP), TryExec (an absolute
path that must be an executable file, or a name found on PATH), and Exec
split into the command's arguments (quoting, escapes, field codes). Prints
the arguments as JSON and exits 0 when the session would start it; prints
why not and exits 1 otherwise, 2 when the entry is malformed.
"""
import json
import os
import shutil
import sys


def string_value(raw):
    out, i = [], 0
    while i < len(raw):
        c = raw[i]
        if c == "\\" and i + 1 < len(raw):
            nxt = raw[i + 1]
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(nxt, "\\" + nxt))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def split_exec(value):
    """The arguments of an Exec value (after its string unescaping)."""
    args, cur, i, quoted, have = [], [], 0, False, False
    reserved_in_quotes = '"`$\\'
    while i < len(value):
        c = value[i]
        if quoted:
            if c == "\\" and i + 1 < len(value) and value[i + 1] in reserved_in_quotes:
                cur.append(value[i + 1])
                i += 2
                continue
            if c == '"':
                quoted = False
            else:
                cur.append(c)
        elif c == '"':
            quoted, have = True, True
        elif c == " ":
            if cur or have:
                args.append("".join(cur))
            cur, have = [], False
        elif c in "\t\n'\\><~|&;$*?#()`":
            raise ValueError("reserved character %r outside quotes" % c)
        else:
            cur.append(c)
        i += 1
    if quoted:
        raise ValueError("unterminated quote")
    if cur or have:
        args.append("".join(cur))
    # Field codes: %% is a percent sign; the others expand to nothing here
    # (a login passes no files or addresses).
    result = []
    for a in args:
        if len(a) == 2 and a[0] == "%" and a[1] in "fFuUdDnNickvm":
            continue
        out, j = [], 0
        while j < len(a):
            if a[j] == "%" and j + 1 < len(a):
                if a[j + 1] == "%":
                    out.append("%")
                j += 2
                continue
            out.append(a[j])
            j += 1
        result.append("".join(out))
    return result


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = sys.argv[1]
    desktops = (sys.argv[2] if len(sys.argv) == 3 else os.environ.get("XDG_CURRENT_DESKTOP", ""))
    desktops = [d for d in desktops.split(":") if d]
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("["):
                group = line.strip()
                continue
            if "=" not in line:
                print("malformed line: %r" % line)
                return 2
            k, v = line.split("=", 1)
            if group == "[Desktop Entry]":
                keys[k.strip()] = v.lstrip()
    if keys.get("Type") != "Application":
        print("not an application: Type=%s" % keys.get("Type"))
        return 1
    if string_value(keys.get("Hidden", "false")) == "true":
        print("hidden")
        return 1
    lists = {k: [x for x in string_value(keys.get(k, "")).split(";") if x]
             for k in ("OnlyShowIn", "NotShowIn")}
    if lists["OnlyShowIn"] and not set(lists["OnlyShowIn"]) & set(desktops):
        print("only for %s" % lists["OnlyShowIn"])
        return 1
    if set(lists["NotShowIn"]) & set(desktops):
        print("not for %s" % lists["NotShowIn"])
        return 1
    try_exec = string_value(keys.get("TryExec", ""))
    if try_exec:
        found = try_exec if os.path.isabs(try_exec) else shutil.which(try_exec)
        if not found or not os.path.isfile(found) or not os.access(found, os.X_OK):
            print("TryExec %s is not an executable program" % try_exec)
            return 1
    if "Exec" not in keys:
        print("no Exec")
        return 2
    try:
        argv = split_exec(string_value(keys["Exec"]))
    except ValueError as e:
        print("Exec: %s" % e)
        return 2
    if not argv:
        print("empty Exec")
        return 2
    print(json.dumps(argv))
    return 0


if __name__ == "__main__":
    sys.exit(main())
