"""Writing a generated scene file, or checking that the one in the tree is what its script writes."""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]


def write_or_check(out, header, data, script, check):
    """Writes `header` and `data` (as indented JSON) to `out`; with `check`, only compares. Returns the
    exit status: 0 written or up to date, 1 when the file differs from what `script` writes."""
    text_out = header + json.dumps(data, ensure_ascii=False, indent=1) + "\n"
    if check:
        same = out.exists() and out.read_text(encoding="utf-8") == text_out
        print(f"{out.name} is up to date" if same else f"{out.name} differs from tools/scenes/{script}")
        return 0 if same else 1
    out.write_text(text_out, encoding="utf-8")
    print(f"wrote {out.relative_to(ROOT)}")
    return 0
