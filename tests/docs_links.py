#!/usr/bin/env python3
"""Checks that every relative link of README.md and docs/*.md leads somewhere: the file exists,
and a "#anchor" names a heading of the page it points to (anchors made as the usual Markdown
renderers make them: lower case, punctuation dropped, blanks as "-", "-1" for a repeat).

Usage: docs_links.py SOURCE_DIR. Prints each broken link as "file:line: link: reason" and exits
with 1 when there is one."""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def text_lines(path):
    """The lines of a Markdown file outside fenced code blocks, with their numbers."""
    inside = False
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def slug(heading):
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's text only
    text = text.replace("`", "").lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    seen = {}
    result = set()
    for _, line in text_lines(path):
        match = HEADING.match(line)
        if not match:
            continue
        base = slug(match.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else f"{base}-{count}")
    return result


def broken_links(root):
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    for page in pages:
        for number, line in text_lines(page):
            line = re.sub(r"`[^`]*`", "", line)  # code spans are no links
            for match in LINK.finditer(line):
                target = match.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # http:, https:, mailto: …
                path_part, _, anchor = target.partition("#")
                where = f"{page.relative_to(root)}:{number}: {target}"
                linked = (page.parent / path_part).resolve() if path_part else page
                if not linked.exists():
                    yield f"{where}: no such file"
                elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                    yield f"{where}: no heading with this anchor"
                elif anchor and linked.suffix != ".md":
                    yield f"{where}: an anchor into a file that is not Markdown"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    broken = list(broken_links(root))
    for line in broken:
        print(line)
    if broken:
        print(f"{len(broken)} broken links")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
