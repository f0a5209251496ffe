#!/usr/bin/env python3
"""The prompts that README.md and the manual pages quote are the programs'.

Usage: test_docs.py LOGTALLY CHANLOAD

Runs both programs through pipes over every prompt and message they have,
then checks each dialogue text the documents quote against what the
programs printed, byte for byte: the code spans of README.md that hold a
prompt or a question, the lines of its example sessions, and the dialogue
entries and example of each manual page.
"""

import os
import re
import tempfile
import unittest

import process_case
from export_listing import export_line, listing

LOGTALLY = ""
CHANLOAD = ""
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def transcripts():
    """The screen output of runs that show every prompt and message."""
    with tempfile.TemporaryDirectory(prefix="scanlog-") as folder:
        lines = [export_line(n, b"145.%05d" % (n % 3 * 12500),
                             squelch=b" %2d" % n) for n in range(12)]
        with open(os.path.join(folder, "NIGHT.PRN"), "wb") as f:
            f.write(listing(lines))
        with open(os.path.join(folder, "exclude.aor"), "wb") as f:
            f.write(b"145.025\r\n")
        runs = [
            (LOGTALLY, b"@\nxnone\nnight\nnight\ny5\n3\ny"),
            (LOGTALLY, b"night\nnight\nn1 2\n\n\n"),
            (CHANLOAD, b"17\n0\nx\n@\n3\nnight\n"),
            (CHANLOAD, b"q\n"),
        ]
        out = ""
        for program, answers in runs:
            out += process_case.run(program, folder,
                                    answers).stdout.decode("utf-8")
        return out


def dialogue_text(text):
    """The part of a documented line that the program prints: a prompt up
    to its "? " (the answer behind it left out), or a question."""
    at = text.rfind("? ")
    return text[:at + 2] if at >= 0 else text


def readme_quotes():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    quotes = []
    # Each fence with the one that closes it; the example sessions are the
    # blocks without a language (those of "sh" hold commands).
    blocks = re.findall(r"^```(\w*)\n(.*?)^```$", text, re.M | re.S)
    for language, block in blocks:
        if not language:
            quotes += [line for line in block.split("\n") if "?" in line]
    prose = re.sub(r"^```.*?^```$", "", text, flags=re.M | re.S)
    quotes += [span for span in re.findall(r"`([^`\n]+)`", prose)
               if len(span) > 10 and span.rstrip().endswith("?")]
    return quotes


def manual_quotes(name):
    with open(os.path.join(SOURCE, "doc", name + ".1"),
              encoding="utf-8") as f:
        text = f.read()
    quotes = re.findall(r'^\.B "([^"]*\?)"$', text, re.M)
    for block in re.findall(r"^\.nf\n(.*?)^\.fi$", text, re.M | re.S):
        quotes += [line for line in block.split("\n")
                   if "?" in line and not line.startswith("$")]
    return [q.replace("\\-", "-") for q in quotes]


class DocumentedPromptsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.printed = transcripts()

    def assert_printed(self, quotes, where):
        self.assertGreater(len(quotes), 3, where)
        for quote in quotes:
            with self.subTest(where=where, quote=quote):
                self.assertIn(dialogue_text(quote), self.printed)

    def test_readme(self):
        self.assert_printed(readme_quotes(), "README.md")

    def test_manual_pages(self):
        for name in ("logtally", "chanload"):
            self.assert_printed(manual_quotes(name), name + ".1")


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
