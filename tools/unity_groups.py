#!/usr/bin/env python3
"""Puts the sources that still compile alone into the batch lists of cmake/QelUnity.cmake.

usage: tools/unity_groups.py BUILD_DIR   (a build folder configured with -DQEL_UNITY=ON)

It reads what the build compiles from BUILD_DIR/compile_commands.json and the batch files, finds
each source's file-local names (an unnamed namespace, static, a constant, a macro, an alias, an
unscoped enumerator) and the names the source and the project headers it includes declare or
use, and adds a source that compiles alone to the list of batched sources, to a group, or to a
new group with others of its target, where none of its own names is a name of another member
of the set, nor the reverse (a name both import by the same using-declaration or namespace
alias at the same scope, or one imports and the other writes only behind that namespace, is no
clash), and every member opens the same namespaces for the whole file. It
leaves alone a source with a #define before an #include, an #undef or a #pragma, an #include
after code, an operator of its own in an unnamed namespace, or a TEST_F of a fixture in an
unnamed namespace outside it (gcc warns about that in an included file). It only proposes: the
build and the tests are what shows a batch sound.
"""
import json, os, re, sys, collections

src_dir = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
build_dir = os.path.realpath(sys.argv[1])
BATCH = 8

KEYWORDS = set("""alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class
concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept not nullptr operator or private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using virtual
void volatile wchar_t while final override main""".split())
GTEST = set("""TEST TEST_F TEST_P TYPED_TEST TYPED_TEST_SUITE TYPED_TEST_P REGISTER_TYPED_TEST_SUITE_P
INSTANTIATE_TEST_SUITE_P INSTANTIATE_TYPED_TEST_SUITE_P TYPED_TEST_SUITE_P BENCHMARK BENCHMARK_MAIN
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST""".split())
IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
TOKEN = re.compile(r"[A-Za-z_][A-Za-z_0-9]*|::|->|\d[\w.']*|\S")


def strip(text):
    """Removes comments and literals, keeps preprocessor lines as lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            out.append(" ")
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i-1].isalnum() or text[i-1] == '_')) or \
                (c in "uUL8" and re.match(r'(u8|u|U|L)R"', text[i:i+4]) and (i == 0 or not (text[i-1].isalnum() or text[i-1] == '_'))):
            q = text.find('"', i)
            p = text.find("(", q)
            delim = ")" + text[q + 1:p] + '"'
            j = text.find(delim, p)
            out.append('""')
            i = n if j < 0 else j + len(delim)
        elif c == '"' or (c == "'" and not (i > 0 and text[i-1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append('""' if c == '"' else "0")
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


SCANNING_SOURCE = [False]


def scan(path):
    SCANNING_SOURCE[0] = not path.endswith((".h", ".hpp", ".inc"))
    text = open(path, encoding="utf-8", errors="replace").read()
    s = strip(text)
    info = {"macros": set(), "bad": [], "directives": set(), "imports": collections.defaultdict(set)}
    code_lines = []
    seen_include = False
    seen_code = False
    lines = s.split("\n")
    k = 0
    while k < len(lines):
        line = lines[k]
        while line.endswith("\\") and k + 1 < len(lines):
            k += 1
            line = line[:-1] + " " + lines[k]
        k += 1
        st = line.strip()
        if st.startswith("#"):
            d = st[1:].strip()
            if d.startswith("define"):
                m = IDENT.findall(d)
                if len(m) > 1:
                    info["macros"].add(m[1])
                info["define_seen"] = True
            elif d.startswith("include"):
                if info.get("define_seen"):
                    info["bad"].append("define before include")
                if seen_code:
                    info["late_include"] = True
            elif d.startswith("undef") or d.startswith("pragma"):
                info["bad"].append(d.split()[0])
            code_lines.append("")
        else:
            if st:
                seen_code = True
            code_lines.append(line)
    code = "\n".join(code_lines)
    toks = TOKEN.findall(code)
    # A member access or a name of the standard library never finds a name of another file.
    info["tokens"] = set(
        t for k, t in enumerate(toks)
        if IDENT.fullmatch(t)
        and not (k > 0 and toks[k - 1] in (".", "->"))
        and not (k > 1 and toks[k - 1] == "::" and toks[k - 2] == "std")) | info["macros"]
    # The namespaces a name is only ever written behind (stattest::list): such a use finds only
    # what that namespace holds.
    qualifiers = collections.defaultdict(set)
    for k, t in enumerate(toks):
        if IDENT.fullmatch(t):
            q = toks[k - 2] if k > 1 and toks[k - 1] == "::" and IDENT.fullmatch(toks[k - 2]) else None
            qualifiers[t].add(q)
    info["qualified_only"] = {n: q for n, q in qualifiers.items() if None not in q}
    # namespace-scope declarations
    local = set()
    other_decl = set()
    anon_classes = set()
    fixtures = set()
    stack = []  # 'ns', 'anon', 'other', 'enum', 'enumc'
    stmt = []
    ops = False
    i = 0
    while i < len(toks):
        t = toks[i]
        in_ns = all(x in ("ns", "anon") for x in stack)
        in_anon = "anon" in stack
        if not in_ns:
            # skip until matching brace
            depth = 0
            while i < len(toks):
                if toks[i] == "{":
                    depth += 1
                elif toks[i] == "}":
                    if depth == 0:
                        break
                    depth -= 1
                i += 1
            if i < len(toks):
                top = stack.pop()
                if top == "enum" or top == "enumc":
                    pass
            i += 1
            continue
        if t == "}":
            if stack:
                stack.pop()
            stmt = []
            i += 1
            continue
        if t in ("{", ";"):
            decl(stmt, t, stack, in_anon, local, other_decl, anon_classes, fixtures, info, toks, i)
            if t == "{":
                kind = open_kind(stmt)
                if kind == "enum" and (in_anon or True):
                    # collect enumerators
                    j = i + 1
                    depth = 0
                    expect = True
                    scoped = "class" in stmt or "struct" in stmt
                    while j < len(toks) and not (toks[j] == "}" and depth == 0):
                        tj = toks[j]
                        if tj in "([{":
                            depth += 1
                        elif tj in ")]}":
                            depth -= 1
                        elif depth == 0 and tj == ",":
                            expect = True
                        elif expect and depth == 0 and IDENT.fullmatch(tj):
                            if not scoped:
                                local.add(tj)
                            expect = False
                        j += 1
                    i = j + 1
                    stmt = []
                    continue
                stack.append(kind)
            if any(x == "operator" for x in stmt) and in_anon:
                ops = True
            stmt = []
            i += 1
            continue
        stmt.append(t)
        i += 1
    # A name that a file only imports (a using-declaration or a namespace alias) names the same
    # thing in every file that imports it the same way at the same scope, where the repeated
    # declaration is allowed.
    info["same_imports"] = {n: frozenset(k) for n, k in info["imports"].items() if n not in local}
    local |= set(info["imports"])
    info["local"] = local
    info["other_decl"] = other_decl
    info["anon_classes"] = anon_classes
    info["fixtures"] = fixtures
    info["ops"] = ops
    return info


def open_kind(stmt):
    if stmt and stmt[0] == "namespace":
        return "anon" if len(stmt) == 1 or stmt[1] == "inline" and len(stmt) == 2 else "ns"
    if stmt and stmt[0] == "extern" and len(stmt) <= 2:
        return "ns"
    if "enum" in stmt and "(" not in stmt and "=" not in stmt:
        return "enum"
    return "other"


def skip_balanced(stmt, i, opening, closing):
    """The index after the bracket that closes the one at stmt[i]."""
    depth = 0
    while i < len(stmt):
        if stmt[i] == opening:
            depth += 1
        elif stmt[i] == closing:
            depth -= 1
            if depth == 0:
                break
        i += 1
    return i + 1


def strip_attrs(stmt):
    out = []
    i = 0
    while i < len(stmt):
        if stmt[i] == "[" and i + 1 < len(stmt) and stmt[i + 1] == "[":
            i = skip_balanced(stmt, i, "[", "]")
            continue
        if stmt[i] == "alignas":
            i = skip_balanced(stmt, i + 1, "(", ")")
            continue
        out.append(stmt[i])
        i += 1
    # drop template <...> prefixes
    while out and out[0] == "template":
        depth = 0
        j = 1
        while j < len(out):
            if out[j] == "<":
                depth += 1
            elif out[j] == ">":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        out = out[j + 1:]
    return out


def decl(stmt, end, stack, in_anon, local, other_decl, anon_classes, fixtures, info, toks, i):
    st = strip_attrs(stmt)
    if not st:
        return
    head = st[0]
    where = "::".join(x for x in stack) + ":"
    if head == "namespace":
        if "=" in st:
            info["imports"][st[1]].add(where + " ".join(st))
        return
    if head == "using":
        if len(st) > 1 and st[1] == "namespace":
            info["directives"].add(where + "".join(st[2:]))
            return
        if "=" in st:
            local.add(st[1])
        else:
            names = [x for x in st if IDENT.fullmatch(x)]
            if names:
                info["imports"][names[-1]].add(where + " ".join(st))
        return
    if head in GTEST:
        if in_anon:
            return
        if head in ("TEST_F", "TEST_P") and len(st) > 2:
            fixtures.add(st[2])
        if head == "INSTANTIATE_TEST_SUITE_P" and len(st) > 4:
            fixtures.add(st[4])
        if head == "TYPED_TEST" and len(st) > 2:
            fixtures.add(st[2])
        return
    if head == "typedef":
        names = [x for x in st if IDENT.fullmatch(x) and x not in KEYWORDS]
        if names:
            local.add(names[-1])
        return
    # class / struct / union / enum definitions or declarations
    for kw in ("class", "struct", "union", "enum"):
        if kw in st[:4] and "(" not in st[: st.index(kw)] and "=" not in st[: st.index(kw)]:
            j = st.index(kw) + 1
            while j < len(st) and st[j] in ("class", "struct"):
                j += 1
            if j < len(st) and IDENT.fullmatch(st[j]) and st[j] not in KEYWORDS:
                name = st[j]
                if j + 1 < len(st) and st[j + 1] == "::":
                    return
                (local if in_anon or end == "{" else other_decl).add(name)
                if in_anon:
                    anon_classes.add(name)
                return
            return
    # function or variable: identifier before the first of = ( [ { ; at depth 0
    depth = 0
    name = None
    prev = None
    for j, x in enumerate(st + [end]):
        if x == "<":
            depth += 1
        elif x == ">" and depth > 0:
            depth -= 1
        if depth == 0 and x in ("=", "(", "[", "{", ";", ",", ":"):
            if x == ":" :
                prev = x
                continue
            if j > 0 and IDENT.fullmatch(st[j - 1]) and st[j - 1] not in KEYWORDS:
                if j > 1 and st[j - 2] == "::":
                    return  # qualified: defines something declared elsewhere
                if j > 1 and st[j - 2] in ("operator",):
                    return
                name = st[j - 1]
            break
    if name is None or name in GTEST:
        return
    internal = in_anon or "static" in st or (("const" in st or "constexpr" in st) and "(" not in st[: st.index(name)] and "extern" not in st and "inline" not in st and st.index(name) + 1 < len(st) + 1 and not _is_function(st, name, end))
    if internal and SCANNING_SOURCE[0] and not in_anon and "static" not in st and name in EXTERN_DECLARED:
        internal = False
    if internal:
        local.add(name)
    else:
        other_decl.add(name)


def _is_function(st, name, end):
    k = st.index(name)
    return k + 1 < len(st) and st[k + 1] == "("


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
_header_cache = {}


def header_closure(path, include_dirs, seen=None):
    """The project headers a file includes, through their own includes."""
    if seen is None:
        seen = set()
    try:
        text = open(path, errors="replace").read()
    except OSError:
        return seen
    for name in INCLUDE.findall(text):
        for d in [os.path.dirname(path)] + include_dirs:
            h = os.path.realpath(os.path.join(d, name))
            if os.path.isfile(h):
                break
        else:
            continue
        if h in seen:
            continue
        seen.add(h)
        if h not in _header_cache:
            inf = scan(h)
            # what it declares, and what of that is its own (a second header may declare it too)
            _header_cache[h] = (inf["local"] | inf["other_decl"] | inf["macros"], inf["local"] | inf["macros"])
        header_closure(h, include_dirs, seen)
    return seen


EXTERN_DECLARED = set()


def compatible(a, b):
    only_a = a["headers"] - b["headers"]
    only_b = b["headers"] - a["headers"]
    side_a = a["tokens"].union(*(_header_cache[h][0] for h in only_a))
    side_b = b["tokens"].union(*(_header_cache[h][0] for h in only_b))
    header_own = set().union(*(_header_cache[h][1] for h in only_a | only_b))
    header_side = set().union(*(_header_cache[h][0] for h in only_a | only_b))
    own_a = a["L"].union(*(_header_cache[h][1] for h in only_a))
    own_b = b["L"].union(*(_header_cache[h][1] for h in only_b))
    clash = (own_a & side_b) | (own_b & side_a)
    return all(n not in header_own and n not in header_side and
               same_thing(a, b, n) and same_thing(b, a, n) for n in clash)


def same_thing(a, b, n):
    """Whether what file a declares as n is what b means by n: a only imports it, and b imports
    it the same way or writes it only behind the namespace a imports it from."""
    if n not in a["L"]:
        return True
    imports = a["same_imports"].get(n)
    if imports is None:
        return False
    if b["same_imports"].get(n) == imports:
        return True
    sources = {k.split()[-3] for k in imports if k.split()[-2:-1] == ["::"] and " = " not in k}
    return len(sources) == len(imports) and n in b["qualified_only"] and b["qualified_only"][n] <= sources


def target_of(output):
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    return m.group(1) if m else None


def main():
    cc = json.load(open(os.path.join(build_dir, "compile_commands.json")))
    include_dirs = [src_dir, build_dir]
    header_tokens = set()
    for root, dirs, files in os.walk(src_dir):
        if "/build" in root[len(src_dir):] or "/.git" in root:
            continue
        for f in files:
            if f.endswith((".h", ".hpp", ".inc")):
                header_tokens |= set(IDENT.findall(strip(open(os.path.join(root, f), errors="replace").read())))
    for root, dirs, files in os.walk(build_dir):
        for f in files:
            if f.endswith((".h", ".hpp", ".inc")) and "CMakeFiles" not in root:
                header_tokens |= set(IDENT.findall(strip(open(os.path.join(root, f), errors="replace").read())))
    EXTERN_DECLARED.update(header_tokens)
    targets = collections.defaultdict(lambda: {"batched": collections.defaultdict(list), "alone": []})
    for e in cc:
        out = e.get("output") or re.search(r"-o (\S+)", e["command"]).group(1)
        t = target_of(out)
        f = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if t is None or "cmake_pch" in f:
            continue
        if "/Unity/unity_" in f:
            m = re.search(r"/unity_(\d+)_\d+_c", f)
            group = int(m.group(1)) if m else 0
            for line in open(f):
                m = re.match(r'#include "(.*)"', line)
                if m:
                    targets[t]["batched"][group].append(os.path.realpath(m.group(1)))
        elif f.startswith(src_dir + "/") and not f.startswith(build_dir):
            targets[t]["alone"].append(f)
    stats = collections.Counter()
    add0 = []
    sets_out = []
    for t in sorted(targets):
        alone = targets[t]["alone"]
        infos = {}
        for f in alone:
            inf = scan(f)
            inf["L"] = inf["local"] | inf["macros"] | (inf["other_decl"] - header_tokens)
            inf["headers"] = header_closure(f, include_dirs)
            if inf["bad"]:
                stats["bad:" + inf["bad"][0]] += 1
                continue
            if inf["fixtures"] & inf["anon_classes"]:
                stats["anon fixture"] += 1
                continue
            if inf["ops"]:
                stats["anon operator"] += 1
                continue
            if inf.get("late_include"):
                stats["include after code"] += 1
                continue
            infos[f] = inf
        known = {}
        for group, members in targets[t]["batched"].items():
            known[group] = []
            for f in members:
                if os.path.exists(f):
                    inf = scan(f)
                    inf["L"] = inf["local"] | inf["macros"] | (inf["other_decl"] - header_tokens)
                    inf["headers"] = header_closure(f, include_dirs)
                    known[group].append(inf)
        files = list(infos)
        deg = {f: sum(1 for o in files if o != f and (not compatible(infos[f], infos[o]) or infos[f]["directives"] != infos[o]["directives"])) for f in files}
        files.sort(key=lambda f: (-deg[f], f))
        sets = []  # [key, [files]]
        joined = collections.defaultdict(list)
        for f in files:
            inf = infos[f]
            key = tuple(sorted(inf["directives"]))
            for group, members in sorted(known.items()):
                if not members or tuple(sorted(members[0]["directives"])) != key:
                    continue
                if all(compatible(inf, o) for o in members) and all(compatible(inf, infos[o]) for o in joined[group]):
                    joined[group].append(f)
                    break
            else:
                for g in sets:
                    if g[0] == key and all(compatible(inf, infos[o]) for o in g[1]):
                        g[1].append(f)
                        break
                else:
                    sets.append([key, [f]])
        # A source left alone may fit a set opened after it.
        for single in [g for g in sets if len(g[1]) == 1]:
            f = single[1][0]
            for g in sets:
                if g is not single and g[1] and g[0] == single[0] and \
                        all(compatible(infos[f], infos[o]) for o in g[1]):
                    g[1].append(f)
                    single[1].clear()
                    break
        for group, fs in joined.items():
            for f in fs:
                stats["join %d" % group] += 1
                add0.append((group, f))
        for key, g in sets:
            if len(g) > 1:
                stats["grouped"] += len(g)
                stats["sets"] += 1
                stats["batches"] += -(-len(g) // BATCH)
                sets_out.append((t, sorted(os.path.relpath(x, src_dir) for x in g)))
            elif g:
                stats["single"] += 1
    write_lists(add0, sets_out)
    print(dict(stats), file=sys.stderr)


def write_lists(joined, new_sets):
    path = os.path.join(src_dir, "cmake", "QelUnity.cmake")
    text = open(path).read()
    def body(name):
        start = text.index("set(%s\n" % name) + len("set(%s\n" % name)
        return start, text.index("\n)\n", start) + 1
    a, b = body("QEL_UNITY_BATCHED")
    batched = [x.strip() for x in text[a:b].splitlines() if x.strip()]
    c, d = body("QEL_UNITY_GROUPS")
    groups = [[]]
    for x in text[c:d].split():
        if x == "GROUP":
            groups.append([])
        else:
            groups[-1].append(x)
    for group, f in joined:
        (batched if group == 0 else groups[group]).append(os.path.relpath(f, src_dir))
    groups.extend(files for target, files in new_sets)
    lines = "".join("    %s\n" % x for x in sorted(set(batched)))
    blocks = "".join("    GROUP\n" + "".join("    %s\n" % x for x in sorted(g)) for g in groups[1:])
    text = text[:a] + lines + text[b:c] + blocks + text[d:]
    open(path, "w").write(text)

if __name__ == "__main__":
    main()
