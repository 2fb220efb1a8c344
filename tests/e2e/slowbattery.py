#!/usr/bin/python3
"""A battery folder whose charge takes its time to read, as a driver stuck on its embedded
controller makes it: mounted with FUSE over FOLDER, it holds type, status and capacity, and each
read of capacity waits SECONDS. Usage: slowbattery.py FOLDER SECONDS"""
import errno
import stat
import sys
import time

import fusepy

FILES = {"type": b"Battery\n", "status": b"Charging\n", "capacity": b"95\n"}


class SlowBattery(fusepy.Operations):
    def __init__(self, seconds):
        self.seconds = seconds

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path[1:] not in FILES:
            raise fusepy.FuseOSError(errno.ENOENT)
        return {"st_mode": stat.S_IFREG | 0o444, "st_nlink": 1, "st_size": len(FILES[path[1:]])}

    def readdir(self, path, fh):
        return [".", ".."] + list(FILES)

    def read(self, path, size, offset, fh):
        if path == "/capacity" and offset == 0:
            time.sleep(self.seconds)
        return FILES[path[1:]][offset:offset + size]


fusepy.FUSE(SlowBattery(float(sys.argv[2])), sys.argv[1], foreground=True, ro=True,
            direct_io=True)
