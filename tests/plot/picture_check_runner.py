"""Runs a picture check over many pictures in one interpreter.

picture_check_runner.py CHECK LIST: LIST holds one run of the script CHECK a line, its
arguments separated by tabs. Each run is CHECK as its own program would be (as __main__, with
those arguments); one interpreter for all saves starting Python and its libraries for each
picture. Writes one line a run to standard output, in order: "ok", or "fail: " and the
reason CHECK gave. Exits 0 when every run could be judged.
"""

import runpy
import sys
import traceback


def judge(check, args):
    sys.argv = [check, *args]
    try:
        runpy.run_path(check, run_name="__main__")
    except SystemExit as ending:
        if ending.code in (None, 0):
            return "ok"
        return "fail: " + str(ending.code).replace("\n", " ")
    except Exception:  # a fault of the check shows as the run's failure, not the runner's
        return "fail: " + traceback.format_exc().replace("\n", " ")
    return "ok"


def main():
    check, listing = sys.argv[1], sys.argv[2]
    with open(listing, encoding="utf-8") as runs:
        verdicts = [judge(check, line.rstrip("\n").split("\t")) for line in runs if line.strip()]
    sys.stdout.write("".join(verdict + "\n" for verdict in verdicts))


if __name__ == "__main__":
    main()
