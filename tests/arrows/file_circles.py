#!/usr/bin/env python3
"""No circle between the source files of a library: file A uses file B when A's object refers to a
symbol B's object defines. Usage: file_circles.py NM OBJECT... Exits 1 naming the files of every
circle found (each as a strongly connected set), 0 when the files form no circle."""
import subprocess
import sys


def symbols(nm, obj, *flags):
    out = subprocess.run([nm, *flags, obj], capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def main():
    nm, objects = sys.argv[1], sys.argv[2:]
    defined_by, uses = {}, {}
    for obj in objects:
        for line in symbols(nm, obj, "--defined-only", "--extern-only"):
            parts = line.split()
            # Weak and unique symbols (inline functions, templates) are defined by many files.
            if len(parts) == 3 and parts[1] in "TDBR":
                defined_by.setdefault(parts[2], obj)
        uses[obj] = [line.split()[-1] for line in symbols(nm, obj, "--undefined-only")]
    graph = {obj: {defined_by[s] for s in uses[obj] if defined_by.get(s, obj) != obj}
             for obj in objects}

    # Tarjan's strongly connected components, without recursion.
    index, low, on_stack, stack, circles, counter = {}, {}, set(), [], [], [0]
    for root in objects:
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = counter[0]
        counter[0] += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == node:
                        break
                if len(members) > 1:
                    circles.append(members)
    for members in circles:
        names = sorted(m.split(".dir/", 1)[-1].removesuffix(".o") for m in members)
        print("files that use one another round: " + ", ".join(names))
    return 1 if circles else 0


if __name__ == "__main__":
    sys.exit(main())
