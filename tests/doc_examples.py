#!/usr/bin/env python3
"""The examples of the README and of the manual page, run as they stand.

    doc_examples.py README.md|MANUAL.1 CLI_DIR FIXTURES_DIR

Every example runs in a new temporary folder, with CLI_DIR first on PATH and
the files of FIXTURES_DIR copied in, so that what the text shows and what
the tool does cannot drift apart. The conventions:

- A fenced block whose first line is a comment naming a file (`# menu.toml`)
  is that file: later examples read it by that name.
- In a `console` block each line that begins with `$ ` is a command, run by
  bash; the lines up to the next command are what it prints. A line "…"
  stands for any number of lines. Lines that begin with "lcdtables-cli: " or
  "Try 'lcdtables-cli" are what it prints on standard error, compared apart
  from standard output. `echo $?` sees the previous command's status. A
  command whose line ends with a backslash goes on on the next line.
- A `make` block is the Makefile: `make` builds, and a second `make` finds
  nothing to do; a project that make's command fails on leaves no output
  behind, so that the next `make` fails again.
- An inline `lcdtables-cli …` of the text with no word in capitals (a
  placeholder such as FILE or W) runs and must end with status 0.
- A picture `![…](docs/NAME.png "COMMAND")` whose title is a command is that
  command's output: the command runs with `-o OUT.png` appended and the two
  pictures, decoded, must be the same pixel for pixel.
- In the manual page, in each block between `.nf` and `.fi`, each line that
  begins with "lcdtables-cli" or holds "| lcdtables-cli" runs and must end
  with status 0; a block with a tab is a makefile rule, run as above; a
  block of TOML is a project, which must build. The manual's examples read
  the README's files.

    doc_examples.py --screenshots LCDTABLES_SCREENSHOTS DOCS_DIR

takes the window's pictures anew (Qt's offscreen platform, as
tools/screenshots.sh does) and compares each with the README's, decoded.

Exits 1 and names each example that differs; 0 when all agree.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib


def decode_png(data):
    """Pixels of an 8-bit PNG as (width, height, rows of RGB tuples)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks, header, palette = 8, [], None, None
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = body
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            chunks.append(body)
    width = int.from_bytes(header[0:4], "big")
    height = int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    if depth != 8 or interlace != 0:
        raise ValueError("only 8-bit, not interlaced PNG is read here")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        previous = line
        pixels = []
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if colour == 0:
                pixels.append((px[0],) * 3)
            elif colour == 3:
                pixels.append(palette[px[0]])
            elif colour == 4:
                pixels.append((px[0],) * 3)
            else:
                pixels.append(tuple(px[:3]))
        rows.append(pixels)
    return width, height, rows


class Examples:
    def __init__(self, document, cli_dir, fixtures):
        self.document = document
        self.cli_dir = cli_dir
        self.fixtures = fixtures
        self.failures = []
        self.files = {}  # name -> text, from the document's own blocks
        self.ran = 0
        self.docs_dir = os.path.join(os.path.dirname(os.path.abspath(document)), "docs")

    def fail(self, where, what):
        self.failures.append(f"{os.path.basename(self.document)}:{where}: {what}")

    def folder(self):
        work = tempfile.mkdtemp(prefix="lcdtables-doc-")
        if os.path.isdir(self.fixtures):
            shutil.copytree(self.fixtures, work, dirs_exist_ok=True)
        for name, text in self.files.items():
            path = os.path.join(work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return work

    def env(self):
        env = dict(os.environ)
        env["PATH"] = self.cli_dir + os.pathsep + env.get("PATH", "")
        env["LC_ALL"] = "C.UTF-8"
        return env

    def run(self, command, work, status=0):
        return subprocess.run(["bash", "-c", f"(exit {status}); {command}"], cwd=work,
                              env=self.env(), capture_output=True, timeout=120)

    # --- console blocks
    @staticmethod
    def matches(expected, actual):
        """Whether actual lines match expected ones, "…" matching any lines."""
        if not expected:
            return not actual
        if expected[0].strip() == "…":
            return any(Examples.matches(expected[1:], actual[i:]) for i in range(len(actual) + 1))
        return bool(actual) and expected[0] == actual[0] and Examples.matches(expected[1:],
                                                                               actual[1:])

    def console(self, line, body):
        work = self.folder()
        commands = []
        continued = False
        for text in body:
            if continued:
                commands[-1] = (commands[-1][0] + "\n" + text, [])
            elif text.startswith("$ "):
                commands.append((text[2:], []))
            elif commands:
                commands[-1][1].append(text)
            continued = bool(commands) and not commands[-1][1] and text.endswith("\\")
        status = 0
        for command, shown in commands:
            self.ran += 1
            result = self.run(command, work, status)
            status = result.returncode
            shown_err = [s for s in shown
                         if s.startswith("lcdtables-cli: ") or s.startswith("Try 'lcdtables-cli")]
            shown_out = [s for s in shown if s not in shown_err]
            for part in (shown_out, shown_err):
                while part and part[-1] == "":
                    part.pop()
            out = result.stdout.decode("utf-8", "replace").split("\n")
            err = result.stderr.decode("utf-8", "replace").split("\n")
            while out and out[-1] == "":
                out.pop()
            while err and err[-1] == "":
                err.pop()
            if not self.matches(shown_out, out):
                self.fail(line, f"$ {command}\n  shown:\n    " + "\n    ".join(shown_out) +
                          "\n  printed:\n    " + "\n    ".join(out))
            if not self.matches(shown_err, err):
                self.fail(line, f"$ {command}\n  shown on standard error:\n    " +
                          "\n    ".join(shown_err) + "\n  printed on standard error:\n    " +
                          "\n    ".join(err))
        shutil.rmtree(work)

    # --- makefile rules
    def makefile(self, line, body):
        work = self.folder()
        with open(os.path.join(work, "Makefile"), "w", encoding="utf-8") as f:
            f.write("\n".join(body) + "\n")
        self.ran += 1
        first = self.run("make", work)
        if first.returncode != 0:
            self.fail(line, "make fails: " + first.stderr.decode("utf-8", "replace"))
        elif self.run("make -q", work).returncode != 0:
            self.fail(line, "a second make has something to do")
        else:
            projects = re.findall(r"^[^\s:]+:\s*(\S+\.toml)", "\n".join(body), re.M)
            for project in projects:
                with open(os.path.join(work, project), "a", encoding="utf-8") as f:
                    f.write('\n[[table]]\nname = "BROKEN"\nkind = "two-line"\n'
                            'texts = ["seven !", "eight !!"]\n')
                if self.run("make", work).returncode == 0:
                    self.fail(line, f"make takes {project} with a string of 7 characters")
                elif self.run("make", work).returncode == 0:
                    self.fail(line, "after a failed make a second make calls the output up "
                              "to date")
        shutil.rmtree(work)

    # --- commands in the text
    def inline(self, line, command):
        if re.search(r"\b[A-Z]{1,}\b", command):
            return  # a placeholder: syntax, not an example
        work = self.folder()
        self.ran += 1
        result = self.run(command, work)
        if result.returncode != 0:
            self.fail(line, f"{command}: exit {result.returncode}: " +
                      result.stderr.decode("utf-8", "replace"))
        shutil.rmtree(work)

    # --- pictures
    def picture(self, line, name, command):
        work = self.folder()
        self.ran += 1
        result = self.run(f"{command} -o made.png", work)
        if result.returncode != 0:
            self.fail(line, f"{command}: exit {result.returncode}: " +
                      result.stderr.decode("utf-8", "replace"))
        else:
            with open(os.path.join(work, "made.png"), "rb") as f:
                made = decode_png(f.read())
            with open(os.path.join(self.docs_dir, os.path.basename(name)), "rb") as f:
                shown = decode_png(f.read())
            if made != shown:
                self.fail(line, f"{name} is not what `{command}` draws "
                          f"({made[0]}x{made[1]} against {shown[0]}x{shown[1]})")
        shutil.rmtree(work)

    # --- the documents
    def readme(self, text, execute=True):
        lines = text.split("\n")
        i = 0
        while i < len(lines):
            fence = re.match(r"^```(\w*)$", lines[i])
            if fence:
                kind, start = fence.group(1), i + 1
                j = start
                while j < len(lines) and lines[j] != "```":
                    j += 1
                body = lines[start:j]
                named = re.match(r"^(?:#|//|;) ([\w./-]+\.\w+)$", body[0]) if body else None
                if named:
                    self.files[named.group(1)] = "\n".join(body[1:]) + "\n"
                elif not execute:
                    pass
                elif kind == "console":
                    self.console(start, body)
                elif kind == "make":
                    self.makefile(start, body)
                i = j + 1
                continue
            if not execute:
                i += 1
                continue
            for command in re.findall(r"`(lcdtables-cli [^`]*)`", lines[i]):
                self.inline(i + 1, command)
            for name, command in re.findall(r"!\[[^\]]*\]\((docs/[\w.-]+\.png) \"([^\"]+)\"\)",
                                            lines[i]):
                self.picture(i + 1, name, command)
            i += 1

    @staticmethod
    def unescape(line):
        """A line of the manual's source as man shows it."""
        line = re.sub(r"\\\[u([0-9A-Fa-f]{4,5})\]", lambda m: chr(int(m.group(1), 16)), line)
        for escape, shown in (("\\(aq", "'"), ("\\(dq", '"'), ("\\-", "-"), ("\\&", ""),
                              ("\\e", "\\"), ("\\fB", ""), ("\\fI", ""), ("\\fR", "")):
            line = line.replace(escape, shown)
        return line

    def manual(self, text):
        lines = text.split("\n")
        i = 0
        while i < len(lines):
            if lines[i] != ".nf":
                i += 1
                continue
            start = i + 2
            j = i + 1
            while j < len(lines) and lines[j] != ".fi" and not lines[j].startswith(".SH"):
                j += 1
            body = [self.unescape(line) for line in lines[i + 1:j]]
            i = j + 1
            if any(line.startswith("\t") for line in body):
                self.makefile(start, body)
            elif any(line.startswith("lcdtables-cli") or "| lcdtables-cli" in line
                     for line in body):
                for line in body:
                    if line.startswith("lcdtables-cli") or "| lcdtables-cli" in line:
                        self.inline(start, line)
            elif any(" = " in line for line in body):
                self.files["manual.toml"] = "\n".join(body) + "\n"
                self.inline(start, "lcdtables-cli build manual.toml --check")
                del self.files["manual.toml"]


def screenshots(program, docs):
    """The window's pictures taken anew (offscreen), each the same as docs'."""
    work = tempfile.mkdtemp(prefix="lcdtables-shots-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work)
    result = subprocess.run([program, work], env=env, capture_output=True, timeout=300)
    failures = []
    if result.returncode != 0:
        failures.append(f"{program}: exit {result.returncode}: " +
                        result.stderr.decode("utf-8", "replace"))
    made = sorted(name for name in os.listdir(work) if name.endswith(".png"))
    for name in made:
        with open(os.path.join(work, name), "rb") as f:
            taken = decode_png(f.read())
        shown_path = os.path.join(docs, name)
        if not os.path.exists(shown_path):
            failures.append(f"docs/{name} is missing: tools/screenshots.sh takes it")
            continue
        with open(shown_path, "rb") as f:
            shown = decode_png(f.read())
        if taken != shown:
            failures.append(f"docs/{name} is not what the window shows now: "
                            "tools/screenshots.sh takes it anew")
    shutil.rmtree(work)
    for failure in failures:
        print(failure)
    print(f"{len(made)} pictures of the window taken, {len(failures)} differ")
    return 1 if failures or not made else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--screenshots":
        return screenshots(sys.argv[2], sys.argv[3])
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    document, cli_dir, fixtures = sys.argv[1:]
    examples = Examples(document, os.path.abspath(cli_dir), os.path.abspath(fixtures))
    with open(document, encoding="utf-8") as f:
        text = f.read()
    if document.endswith(".md"):
        examples.readme(text, execute=False)  # its files first, wherever they stand
        examples.readme(text)
    else:
        # The manual's examples read the README's project files.
        readme = os.path.join(os.path.dirname(os.path.abspath(document)), "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            examples.readme(f.read(), execute=False)
        examples.manual(text)
    for failure in examples.failures:
        print(failure)
    print(f"{examples.ran} examples run, {len(examples.failures)} differ")
    if examples.ran == 0:
        print("no example found: the conventions above no longer match the document")
        return 1
    return 1 if examples.failures else 0


if __name__ == "__main__":
    sys.exit(main())
