#!/usr/bin/env python3
"""Medians over the runs of tools/perf/measure.sh --runs N, with their spread.

Reads the run-tagged rows (runs-cpu.txt, runs-memory.txt) and prints, per
session, size, scenario and build, each figure's median and its lowest and
highest value over the runs."""
import statistics
import sys


def spread(values):
    return "%.3g [%.3g-%.3g]" % (statistics.median(values), min(values), max(values))


def cpu(path):
    rows = {}
    for line in open(path):
        f = line.split()
        # run tag scenario build own floor ratio X+ flX+ whole us/t ...
        if len(f) < 11:
            continue
        key = (f[1], f[2], f[3])
        rows.setdefault(key, []).append([float(v) for v in f[4:11]])
    print("%-22s %-15s %-6s %-22s %-22s %-22s %-22s" % ("session", "scenario", "build", "own", "ratio", "X+", "whole"))
    for key, runs in rows.items():
        col = lambda i: [r[i] for r in runs]
        print("%-22s %-15s %-6s %-22s %-22s %-22s %-22s" % (key + (spread(col(0)), spread(col(2)), spread(col(3)), spread(col(5)))))


def memory(path):
    rows = {}
    for line in open(path):
        f = line.split()
        # run session size build wRSS wPSS wUSS dRSS dPSS dUSS peak flRSS flPSS flUSS wXpix dXpix wXrss dXrss
        if len(f) < 18:
            continue
        key = (f[1], f[2], f[3])
        v = [float(x) for x in f[4:18]]
        rows.setdefault(key, []).append(v)
    print()
    print("%-10s %-11s %-6s %-20s %-20s %-20s" % ("session", "size", "build", "USS d-w", "X pixmaps d-w", "X RSS d-w"))
    for key, runs in rows.items():
        uss = [r[5] - r[2] for r in runs]
        pix = [r[11] - r[10] for r in runs]
        rss = [r[13] - r[12] for r in runs]
        print("%-10s %-11s %-6s %-20s %-20s %-20s" % (key + (spread(uss), spread(pix), spread(rss))))


cpu(sys.argv[1])
memory(sys.argv[2])
