#!/usr/bin/env python3
"""Gathers the web page in one folder: index.html, style.css and page.js as
they are, and reader.js, which holds the worker's script (the Emscripten
module's factory, then worker.js) as a string and the WebAssembly module in
base64. A page opened from disk can neither start a worker from a file nor
fetch one, so the page starts its workers from a Blob of the string and
hands them the module it compiled once.

Usage: bundle_page.py PAGE_SOURCES MODULE_JS OUTPUT_DIR"""
import base64
import json
import pathlib
import shutil
import sys

sources, module_js, output = (pathlib.Path(argument) for argument in sys.argv[1:4])
output.mkdir(parents=True, exist_ok=True)
for name in ("index.html", "style.css", "page.js"):
    shutil.copyfile(sources / name, output / name)

worker = module_js.read_text() + "\n" + (sources / "worker.js").read_text()
wasm = base64.b64encode(module_js.with_suffix(".wasm").read_bytes()).decode("ascii")
(output / "reader.js").write_text(
    "// Made by the build (web/bundle_page.py): the workers' script and the\n"
    "// WebAssembly module that reads the files.\n"
    f"const pageWorkerSource = {json.dumps(worker)};\n"
    f'const pageReaderWasm = "{wasm}";\n'
)
