"""The release's version, date and maintainer as the build reads them from the changelog
(packaging/release.cmake, in CMake), against Debian's own reader, dpkg-parsechangelog, for
the real changelog and for entries made to try the date's forms."""

import datetime
import os
import subprocess
import tempfile
import unittest

from prumer_run import TIMEOUT, require

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHANGELOG = os.path.join(ROOT, "packaging", "changelog")
CMAKE = os.environ.get("PRUMER_CMAKE", "cmake")
MAINTAINER = "A. Packager <packager@example.org>"


def entry(version, date, maintainer=MAINTAINER):
    return (f"prumer ({version}) unstable; urgency=medium\n\n  * A change.\n\n"
            f" -- {maintainer}  {date}\n")


def read_by_cmake(path):
    proc = subprocess.run(
        [CMAKE, f"-DPRUMER_CHANGELOG={path}", "-DPRUMER_PRINT=all", "-P",
         os.path.join(ROOT, "packaging", "release.cmake")],
        capture_output=True, text=True, encoding="utf-8", timeout=TIMEOUT)
    if proc.returncode != 0:
        return None, proc.stderr
    return dict(line.split("=", 1) for line in proc.stdout.splitlines()), proc.stderr


def read_by_dpkg(path):
    def field(name):
        return subprocess.run(["dpkg-parsechangelog", "-l", path, f"-S{name}"], check=True,
                              capture_output=True, text=True, encoding="utf-8",
                              timeout=TIMEOUT).stdout.strip()

    # The date the entry gives, in its own time zone.
    date = datetime.datetime.strptime(field("Date"), "%a, %d %b %Y %H:%M:%S %z").date()
    return {"VERSION": field("Version"), "RELEASE_DATE": date.isoformat(),
            "MAINTAINER": field("Maintainer")}


class Changelog(unittest.TestCase):
    def setUp(self):
        require(self, "dpkg-parsechangelog")

    def test_the_release_reads_as_debian_reads_it(self):
        fields, errors = read_by_cmake(CHANGELOG)
        self.assertEqual(fields, read_by_dpkg(CHANGELOG), errors)

    def test_the_manual_page_carries_the_release(self):
        release = read_by_dpkg(CHANGELOG)
        with open(os.environ["PRUMER_MANUAL"]) as page:
            title = page.readline()
        self.assertEqual(title, f'.TH PRUMER 1 {release["RELEASE_DATE"]} '
                                f'"prumer {release["VERSION"]}" "User Commands"\n')

    def test_dates_and_versions(self):
        rows = [
            ("2.3.4", "Mon, 14 Dec 2026 00:00:00 +0000"),
            ("1:2.0-1", "Thu, 29 Feb 2024 23:59:59 +0000"),  # a leap day, an epoch
            ("1.0", "Wed, 01 Mar 2100 00:00:00 +0000"),  # 2100 has no leap day
            ("1.0", "Tue, 29 Feb 2000 12:00:00 +0000"),  # 2000 has one
            ("1.0", "Thu, 31 Dec 2026 23:30:00 -0130"),  # the next day in UTC
            ("1.0", "Fri, 1 Jan 2027 00:30:00 +0100"),  # the day before in UTC; one digit
            ("1.0", "Sat, 09 Oct 2027 00:30:00 +0100"),  # 09, not an octal number
            ("1.0", "Thu, 01 Jan 1970 00:00:00 +0000"),
            ("1.0~rc1+dfsg", "Sun, 19 Jan 2038 03:14:08 +0000"),  # past 32 bits
        ]
        for version, date in rows:
            with self.subTest(date=date), tempfile.NamedTemporaryFile("w") as changelog:
                changelog.write(entry(version, date))
                changelog.flush()
                fields, errors = read_by_cmake(changelog.name)
                self.assertEqual(fields, read_by_dpkg(changelog.name), errors)

    def test_only_the_newest_entry_counts(self):
        with tempfile.NamedTemporaryFile("w") as changelog:
            changelog.write(entry("2.0", "Tue, 15 Dec 2026 10:00:00 +0000") + "\n"
                            + entry("1.0", "Mon, 14 Dec 2026 00:00:00 +0000", "Old <o@x.org>"))
            changelog.flush()
            fields, errors = read_by_cmake(changelog.name)
            self.assertEqual(fields, read_by_dpkg(changelog.name), errors)

    def test_text_that_a_list_of_lines_would_misread(self):
        # A maintainer's name in UTF-8; a '[' in the newest entry and a ']' in an older one,
        # which CMake's lists would join into one item; a ';', at which they would split.
        czech = "Ji\u0159\u00ed Nov\u00e1k <jiri@example.org>"
        rows = [
            ("a maintainer's name in UTF-8", entry("1.1", "Tue, 15 Dec 2026 10:00:00 +0100", czech)),
            ("brackets across entries",
             entry("2.0", "Tue, 15 Dec 2026 10:00:00 +0000").replace("A change.", "Reads [x.")
             + "\n" + entry("1.0", "Mon, 14 Dec 2026 00:00:00 +0000", "Old <o@x.org>")
             .replace("A change.", "Closes x].")),
            ("a semicolon in the text and in the name",
             entry("1.2", "Wed, 16 Dec 2026 08:00:00 +0000", "A; B <ab@example.org>")
             .replace("A change.", "One; two.")),
        ]
        for name, text in rows:
            with self.subTest(name), tempfile.NamedTemporaryFile("w", encoding="utf-8") as log:
                log.write(text)
                log.flush()
                fields, errors = read_by_cmake(log.name)
                self.assertEqual(fields, read_by_dpkg(log.name), errors)

    def test_a_broken_entry_stops_the_build(self):
        rows = [
            ("no version", "prumer unstable; urgency=medium\n\n -- A <a@b.c>  "
             "Mon, 14 Dec 2026 00:00:00 +0000\n"),
            ("no trailer", "prumer (1.0) unstable; urgency=medium\n\n  * A change.\n"),
            ("no such day", entry("1.0", "Fri, 32 Jan 2024 00:00:00 +0000")),
            ("day zero", entry("1.0", "Fri, 0 Jan 2024 00:00:00 +0000")),
            ("30 February", entry("1.0", "Fri, 30 Feb 2024 00:00:00 +0000")),
            ("29 February of a year that is no leap year", entry("1.0", "Thu, 29 Feb 2023 00:00:00 +0000")),
            ("29 February of a century's year", entry("1.0", "Thu, 29 Feb 2100 00:00:00 +0000")),
            ("31 April", entry("1.0", "Sat, 31 Apr 2027 00:00:00 +0000")),
            ("no such month", entry("1.0", "Mon, 14 Dez 2026 00:00:00 +0000")),
            ("no time zone", entry("1.0", "Mon, 14 Dec 2026 00:00:00")),
        ]
        for name, text in rows:
            with self.subTest(name), tempfile.NamedTemporaryFile("w") as changelog:
                changelog.write(text)
                changelog.flush()
                fields, errors = read_by_cmake(changelog.name)
                self.assertIsNone(fields)
                self.assertIn(changelog.name, errors)


if __name__ == "__main__":
    unittest.main()
