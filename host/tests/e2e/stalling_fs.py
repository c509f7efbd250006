#!/usr/bin/python3
"""A pass-through file system for the close tests: every operation goes to a
backing folder, except that a write to a file whose name holds ".tmp-" (the
temporary file of an atomic replace) waits while the gate is shut, as a write
to a network share that went away does. A waiting write gives up when its
caller is killed (mounted with "intr"), as such a share's writes do.

Usage: stalling_fs.py BACKING MOUNTPOINT

Standard input, one word a line: "shut" or "open" moves the gate (open at
start); "freeze" makes every opening of a file or folder wait as well, as a
share that stopped answering altogether does, until "thaw". Standard output,
one line each: "ready" once mounted, "waiting PATH" when a write starts
waiting at the gate, "waiting-open PATH" when an opening starts waiting,
"renamed OLD NEW" after each rename. Paths are those inside the file system,
beginning with "/".
"""
import errno
import os
import sys
import threading

import fusepy
from fusepy import FUSE, FuseOSError, Operations

gate = threading.Event()
gate.set()
thawed = threading.Event()
thawed.set()
say_lock = threading.Lock()


def say(*words):
    with say_lock:
        print(*words, flush=True)


def read_commands():
    for line in sys.stdin:
        word = line.strip()
        if word == 'shut':
            gate.clear()
        elif word == 'open':
            gate.set()
        elif word == 'freeze':
            thawed.clear()
        elif word == 'thaw':
            thawed.set()
        say(word)
    gate.set()  # the test has gone: nothing waits any longer
    thawed.set()


def wait_for(event, *words):
    """Waits until `event` is set, saying so first; gives up when the
    caller is killed."""
    if event.is_set():
        return
    say(*words)
    while not event.wait(0.05):
        if fusepy._libfuse.fuse_interrupted():
            raise FuseOSError(errno.EINTR)


class Stalling(Operations):
    def __init__(self, root):
        self.root = root

    def _real(self, path):
        return self.root + path

    def init(self, path):
        say('ready')

    # ---------------------------------------------------------------- names

    def access(self, path, mode):
        if not os.access(self._real(path), mode):
            raise FuseOSError(errno.EACCES)

    def getattr(self, path, fh=None):
        st = os.fstat(fh) if fh is not None else os.lstat(self._real(path))
        keys = ('st_atime', 'st_ctime', 'st_gid', 'st_mode', 'st_mtime', 'st_nlink', 'st_size', 'st_uid',
                'st_ino', 'st_blocks')
        return {k: getattr(st, k) for k in keys}

    def opendir(self, path):
        wait_for(thawed, 'waiting-open', path)
        return 0

    def readdir(self, path, fh):
        return ['.', '..'] + os.listdir(self._real(path))

    def readlink(self, path):
        return os.readlink(self._real(path))

    def mkdir(self, path, mode):
        os.mkdir(self._real(path), mode)

    def rmdir(self, path):
        os.rmdir(self._real(path))

    def unlink(self, path):
        os.unlink(self._real(path))

    def symlink(self, target, source):
        os.symlink(source, self._real(target))

    def link(self, target, source):
        os.link(self._real(source), self._real(target))

    def rename(self, old, new):
        os.rename(self._real(old), self._real(new))
        say('renamed', old, new)

    def chmod(self, path, mode):
        os.chmod(self._real(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self._real(path), uid, gid)

    def utimens(self, path, times=None):
        os.utime(self._real(path), times)

    def statfs(self, path):
        st = os.statvfs(self._real(path))
        keys = ('f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail', 'f_ffree', 'f_files', 'f_flag',
                'f_frsize', 'f_namemax')
        return {k: getattr(st, k) for k in keys}

    # ---------------------------------------------------------------- contents

    def open(self, path, flags):
        wait_for(thawed, 'waiting-open', path)
        return os.open(self._real(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self._real(path), os.O_RDWR | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        if '.tmp-' in os.path.basename(path):
            wait_for(gate, 'waiting', path)
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        if fh is not None:
            os.ftruncate(fh, length)
        else:
            os.truncate(self._real(path), length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        os.fsync(fh)

    def release(self, path, fh):
        os.close(fh)


if __name__ == '__main__':
    backing, mountpoint = sys.argv[1], sys.argv[2]
    threading.Thread(target=read_commands, daemon=True).start()
    FUSE(Stalling(os.path.realpath(backing)), mountpoint, foreground=True, intr=True)
