# The mixed key script of the benchmarks on standard output: F8, then 10,000 script steps of mixed
# commands of list mode (search, From, To/Add, way points, units, totals, list moves), then F10.
# The same script every time (a fixed seed).
import random, sys
random.seed(7)
keys = ["F8"]
words = ['"lon"', '"par"', '"tok"', '"new"', '"s"', '"be"', '"ma"', '"ro"']
n = 1
while n < 9999:
    choice = random.random()
    if choice < 0.25:
        keys += ["Esc", random.choice(words)]; n += 2
    elif choice < 0.35:
        keys.append("F1"); n += 1
    elif choice < 0.45:
        keys.append("F2"); n += 1
    elif choice < 0.50:
        keys += ["F4", "Tab", "Tab"]; n += 3   # way points, then back to the Cities list
    elif choice < 0.55:
        keys.append("F3"); n += 1
    elif choice < 0.60:
        keys.append(random.choice(["F5", "F6"])); n += 1
    else:
        keys.append(random.choice(["Down", "Up", "PgDn", "PgUp", "Home", "End"])); n += 1
keys.append("F10")
sys.stdout.write("\n".join(keys) + "\n")
