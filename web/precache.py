#!/usr/bin/env python3
"""Writes SITE/precache.json: the files the service worker keeps for offline use, and the build's
version (a hash over every file of the site), which names the worker's cache.

    python3 web/precache.py build/web/site

Every file of the site is kept but the worker itself, the list, and videos (the concert video is
streamed, and too large to keep on a phone).
"""

import hashlib
import json
import os
import sys

LEFT_OUT = {"sw.js", "precache.json"}
STREAMED = (".mp4", ".webm", ".mkv", ".mov")


def site_files(site):
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            yield path


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: precache.py SITE_FOLDER")
    site = sys.argv[1]
    digest = hashlib.sha256()
    kept = []
    for path in sorted(site_files(site)):
        if path == "precache.json":
            continue
        with open(os.path.join(site, path), "rb") as file:
            digest.update(path.encode() + b"\0" + hashlib.sha256(file.read()).digest())
        if path not in LEFT_OUT and not path.lower().endswith(STREAMED):
            kept.append(path)
    listing = {"version": digest.hexdigest()[:16], "files": kept}
    with open(os.path.join(site, "precache.json"), "w") as file:
        json.dump(listing, file, indent=1)
        file.write("\n")


if __name__ == "__main__":
    main()
