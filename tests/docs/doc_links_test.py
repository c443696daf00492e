#!/usr/bin/env python3
"""doc_links_test.py ROOT: the README is a front page of at most 12,000 bytes, and every relative
link of README.md, HACKING.md, ARCHITECTURE.md and docs/*.md leads to a file that exists and, with
a #fragment into a Markdown page, to one of its headings (as GitHub names their anchors)."""
import glob
import os
import re
import sys

root = sys.argv[1]
README_LIMIT = 12000


def anchors(path):
    found = set()
    inside_code = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            inside_code = not inside_code
        heading = None if inside_code else re.match(r"^#+ (.*)", line)
        if heading:
            text = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower())
            found.add(text.replace(" ", "-"))
    return found


problems = []
readme = os.path.join(root, "README.md")
size = os.path.getsize(readme)
if size > README_LIMIT:
    problems.append(f"README.md is {size} bytes, more than the front page's {README_LIMIT}")

pages = [os.path.join(root, name) for name in ("README.md", "HACKING.md", "ARCHITECTURE.md")]
pages += sorted(glob.glob(os.path.join(root, "docs", "*.md")))
checked = 0
for page in pages:
    text = open(page, encoding="utf-8").read()
    for link in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"^[a-z]+:", link):
            continue
        path, _, fragment = link.partition("#")
        target = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        name = os.path.relpath(page, root)
        checked += 1
        if not os.path.exists(target):
            problems.append(f"{name}: the link {link} leads nowhere")
        elif fragment and target.endswith(".md") and fragment not in anchors(target):
            problems.append(f"{name}: the link {link} names no heading of {os.path.relpath(target, root)}")

for problem in problems:
    print(problem, file=sys.stderr)
if problems:
    sys.exit(1)
print(f"README.md: {size} bytes; {checked} links in {len(pages)} pages lead where they say")
