#!/usr/bin/env python3
"""Fails on an include that runs upwards through the source layers.

The source folders are stacked in layers, bottom first; a file may include headers of its own
folder and of the folders below it, never of one above. Within a folder two modules must not include
each other. Usage: check_layers.py SOURCE_DIR
"""
import os
import re
import sys

# Bottom first: what the platform writes, the physics, the rules, the state the player steers, the
# step that ties them together, the planner that plays on copies of the game, the simulator program
# over all of that, then the GL side. The simulator stands below the drawing so it can never reach GL.
LAYERS = ["base", "physics", "match", "controls", "game", "planner", "sim", "render", "overlay", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def includes_of(path):
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def main():
    root = sys.argv[1]
    rank = {layer: index for index, layer in enumerate(LAYERS)}
    problems = []
    module_includes = {}
    for layer in LAYERS:
        folder = os.path.join(root, layer)
        if not os.path.isdir(folder):
            problems.append(f"{layer}/: layer folder missing")
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            relative = f"{layer}/{name}"
            module = os.path.splitext(relative)[0]
            for number, header in includes_of(os.path.join(folder, name)):
                target = header.split("/")[0]
                if target not in rank:
                    problems.append(f"{relative}:{number}: includes {header} from outside the layers")
                elif rank[target] > rank[layer]:
                    problems.append(f"{relative}:{number}: includes {header} from {target}/, above {layer}/")
                elif target == layer and os.path.splitext(header)[0] != module:
                    module_includes.setdefault(module, set()).add(os.path.splitext(header)[0])
    for module, targets in sorted(module_includes.items()):
        for target in sorted(targets):
            if target > module and module in module_includes.get(target, set()):
                problems.append(f"{module} and {target} include each other")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"includes run downwards through {' < '.join(LAYERS)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
