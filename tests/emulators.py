"""What the test drivers need to know about the emulator a cross build runs
its programs under (their --emulator option, split into words)."""
import os


def reopens_closed_streams(emulator):
    """Node, the WebAssembly build's emulator, opens /dev/null in place of a
    closed standard stream before the program starts: under it a program
    never meets a closed output."""
    return is_emulator(emulator, "node")


def failed_to_start(emulator, completed):
    """Wine, the Windows build's emulator, now and then ends a run with
    status 1 and nothing written when many runs follow the rest of the
    Windows suite (twice in three whole runs of it, on a different run each
    time; never in ten runs of the batch's test alone). circles never ends
    so: for it, such a run is wine's failure, and may be made again."""
    silent_failure = (completed.returncode, completed.stdout, completed.stderr) == (1, b"", b"")
    return is_emulator(emulator, "wine-run") and silent_failure


def is_emulator(emulator, name):
    """Whether the emulator's command (a list, empty for none) is the
    program of that name."""
    return bool(emulator) and os.path.basename(emulator[0]) == name
