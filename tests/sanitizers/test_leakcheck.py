"""The sanitized run forgives the web engine's and GLib's own leaks and nothing else."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "leak-check")
_loader = importlib.machinery.SourceFileLoader("leak_check", SCRIPT)
_spec = importlib.util.spec_from_loader("leak_check", _loader)
leak_check = importlib.util.module_from_spec(_spec)
_loader.exec_module(leak_check)

PROGRAM = "/build/tests/richtext/tst_editor"
OWN = ["/src/quillmere/", PROGRAM]
ENGINE = "(/usr/lib/x86_64-linux-gnu/libQt6WebEngineCore.so.6+0x{:x})"


def report(*leaks):
    """An address sanitizer's leak report holding the given stacks, as it prints them."""
    lines = ["=================================================================",
             "==4242==ERROR: LeakSanitizer: detected memory leaks", ""]
    for kind, frames in leaks:
        lines.append(f"{kind} leak of 48 byte(s) in 1 object(s) allocated from:")
        lines.append("    #0 0x7f01 in operator new(unsigned long) ../../libsanitizer/asan/asan_new_delete.cpp:95")
        lines += [f"    #{i + 1} 0x{0x7f10 + i:x} {frame}" for i, frame in enumerate(frames)]
        lines.append("")
    lines.append("SUMMARY: AddressSanitizer: 48 byte(s) leaked in 1 allocation(s).")
    return "\n".join(lines) + "\n"


ENGINE_ONLY = [ENGINE.format(0x1234), ENGINE.format(0x5678), "in start_thread ./nptl/pthread_create.c:442"]
OURS_UNDER_ENGINE = ["in QString::QString(QChar const*, long long) (/usr/lib/x86_64-linux-gnu/libQt6Core.so.6+0x99)",
                     f"in quillmere::EditorBridge::postMessage(QString const&) ({PROGRAM}+0x4711)",
                     "in QtWebChannel::invokeMethod (/usr/lib/x86_64-linux-gnu/libQt6WebChannel.so.6+0x12)",
                     ENGINE.format(0x9abc)]
OURS_BY_SOURCE_UNDER_ENGINE = ["in quillmere::EditorBridge::ready() /src/quillmere/src/richtext/EditorBridge.cpp:31:5",
                               ENGINE.format(0x9abc)]
MADE_BY_ENGINE_FOR_US = [ENGINE.format(0x2468),
                         f"in quillmere::WebEngineEditorPage::evaluate(QString const&) ({PROGRAM}+0x1357)"]
GLIB = "(/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x{:x})"
# As a sanitized program reported a buffer our code took from GLib's allocator and lost.
OURS_FROM_GLIB = [f"in g_malloc {GLIB.format(0x5a658)}",
                  "in keepBuffer /src/quillmere/tests/sanitizers/probe.cpp:9",
                  "in main /src/quillmere/tests/sanitizers/probe.cpp:16"]
GLIB_ONLY = [f"in g_malloc0 {GLIB.format(0x5a6b8)}", f"in g_source_new {GLIB.format(0x55a1e)}",
             "in QEventDispatcherGlib::QEventDispatcherGlib(QObject*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x3a1)",
             f"in quillmere::Board::load() ({PROGRAM}+0x99)"]
QT_ONLY = ["in QObject::QObject(QObject*) (/usr/lib/x86_64-linux-gnu/libQt6Core.so.6+0x77)",
           f"in quillmere::Board::load() ({PROGRAM}+0x99)"]


class Judging(unittest.TestCase):
    CASES = [
        ("the engine's own leak", [("Direct", ENGINE_ONLY)], 0),
        ("its indirect blocks too", [("Direct", ENGINE_ONLY), ("Indirect", ENGINE_ONLY)], 0),
        ("our code called by the engine", [("Direct", OURS_UNDER_ENGINE)], 1),
        ("our source under the engine", [("Direct", OURS_BY_SOURCE_UNDER_ENGINE)], 1),
        ("a leak with no engine in it", [("Direct", QT_ONLY)], 1),
        ("ours kept only by the engine's", [("Direct", ENGINE_ONLY), ("Indirect", OURS_UNDER_ENGINE)], 1),
        ("the engine's, made for our call", [("Direct", ENGINE_ONLY), ("Indirect", MADE_BY_ENGINE_FOR_US)], 0),
        ("ours, held only by each other", [("Indirect", QT_ONLY), ("Indirect", QT_ONLY)], 2),
        ("ours among the engine's", [("Direct", ENGINE_ONLY), ("Direct", QT_ONLY)], 1),
        ("ours keeping more of ours", [("Direct", QT_ONLY), ("Indirect", OURS_UNDER_ENGINE)], 2),
        ("what GLib keeps for Qt", [("Direct", GLIB_ONLY)], 0),
        ("ours from GLib's allocator", [("Direct", OURS_FROM_GLIB)], 1),
    ]

    def test_only_the_engines_own_leaks_are_forgiven(self):
        for name, leaks, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(len(leak_check.unforgiven(report(*leaks), OWN)), expected)

    def test_a_lost_qobject_is_reported(self):
        with open(os.path.join(HERE, "fixtures", "leaked-qobject.txt")) as recorded:
            self.assertEqual(len(leak_check.unforgiven(recorded.read(), OWN)), 2)

    def test_every_frame_of_a_stack_is_read(self):
        (leak,) = leak_check.parse_leaks(report(("Direct", OURS_UNDER_ENGINE)))
        self.assertEqual(len(leak.frames), 1 + len(OURS_UNDER_ENGINE))


class Running(unittest.TestCase):
    """The script runs the program, passes its output on, and gives its status or a failure."""

    def run_script(self, child_source):
        return subprocess.run([sys.executable, SCRIPT, sys.executable, "-c", child_source],
                              capture_output=True, text=True, env={**os.environ, "LSAN_OPTIONS": "suppressions=x"})

    def test_status(self):
        ours = report(("Direct", [f"in quillmere::Board::load() {leak_check.SOURCE_DIR}src/board/Board.cpp:9"]))
        engines = report(("Direct", ENGINE_ONLY))
        cases = [
            ("a clean pass", "pass", 0),
            ("the program's own failure", "sys.exit(3)", 3),
            ("a pass with the engine's leak", f"sys.stderr.write({engines!r})", 0),
            ("a pass with our leak", f"sys.stderr.write({ours!r})", 1),
            ("a failure with our leak", f"sys.stderr.write({ours!r}); sys.exit(5)", 5),
        ]
        for name, body, expected in cases:
            with self.subTest(name):
                result = self.run_script("import sys\n" + body)
                self.assertEqual(result.returncode, expected, result.stderr)

    def test_leaks_no_longer_end_the_program_and_the_output_is_passed_on(self):
        result = self.run_script("import os, sys; sys.stderr.write(os.environ['LSAN_OPTIONS'] + '\\n')")
        self.assertEqual(result.stderr.strip(), "suppressions=x:exitcode=0")


if __name__ == "__main__":
    unittest.main()
